#include "dedada/prior_state_codec.h"

#include <algorithm>
#include <charconv>

#include "dedada/utf8_text.h"

namespace zyne::dedada::prior {

namespace {

int base64_digit(char c) {
  if (c >= 'A' && c <= 'Z') {
    return c - 'A';
  }
  if (c >= 'a' && c <= 'z') {
    return c - 'a' + 26;
  }
  if (c >= '0' && c <= '9') {
    return c - '0' + 52;
  }
  if (c == '+') {
    return 62;
  }
  if (c == '/') {
    return 63;
  }
  return -1;
}

std::optional<std::vector<unsigned char>> decode_base64(std::string_view text) {
  if (text.size() % 4 != 0) {
    return std::nullopt;
  }
  std::vector<unsigned char> bytes;
  for (std::size_t at = 0; at < text.size(); at += 4) {
    const bool last = at + 4 == text.size();
    int pad = 0;
    unsigned value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const char c = text[at + i];
      if (c == '=' && last && i >= 2 && (i == 3 || text[at + 3] == '=')) {
        ++pad;
        value <<= 6;
        continue;
      }
      const int digit = base64_digit(c);
      if (digit < 0 || pad > 0) {
        return std::nullopt;
      }
      value = (value << 6) | static_cast<unsigned>(digit);
    }
    bytes.push_back(static_cast<unsigned char>(value >> 16));
    if (pad < 2) {
      bytes.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
    }
    if (pad < 1) {
      bytes.push_back(static_cast<unsigned char>(value & 0xFF));
    }
  }
  return bytes;
}

}  // namespace

std::string encode_base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t at = 0; at < bytes.size(); at += 3) {
    const std::size_t count = std::min<std::size_t>(3, bytes.size() - at);
    unsigned value = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      value = (value << 8) | (i < count ? static_cast<unsigned char>(bytes[at + i]) : 0U);
    }
    for (std::size_t i = 0; i < 4; ++i) {
      text.push_back(i <= count ? kDigits[(value >> (18 - 6 * i)) & 63] : '=');
    }
  }
  return text;
}

std::optional<std::vector<unsigned char>> decode_bytes_token(std::string_view token) {
  if (!token.starts_with('b')) {
    return std::nullopt;
  }
  return decode_base64(token.substr(1));
}

std::optional<std::string> decode_text_token(std::string_view token) {
  const auto bytes = decode_bytes_token(token);
  if (!bytes || bytes->size() % 2 != 0) {
    return std::nullopt;
  }
  std::string text;
  for (std::size_t i = 0; i < bytes->size(); i += 2) {
    const char32_t unit = (*bytes)[i] | ((*bytes)[i + 1] << 8);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 3 >= bytes->size()) {
        return std::nullopt;
      }
      const char32_t low = (*bytes)[i + 2] | ((*bytes)[i + 3] << 8);
      if (low < 0xDC00 || low > 0xDFFF) {
        return std::nullopt;
      }
      append_utf8(text, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
      i += 2;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      return std::nullopt;
    } else {
      append_utf8(text, unit);
    }
  }
  return text;
}

std::string to_hex(const std::vector<unsigned char>& bytes) {
  std::string hex;
  for (unsigned char byte : bytes) {
    hex.push_back("0123456789abcdef"[byte >> 4]);
    hex.push_back("0123456789abcdef"[byte & 0xF]);
  }
  return hex;
}

std::optional<std::vector<unsigned char>> from_hex(std::string_view hex) {
  if (hex.size() % 2 != 0) {
    return std::nullopt;
  }
  std::vector<unsigned char> bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
    if (error != std::errc() || end != hex.data() + i + 2 || hex[i] == '+' || hex[i] == '-') {
      return std::nullopt;
    }
    bytes.push_back(static_cast<unsigned char>(value));
  }
  return bytes;
}

std::optional<long long> parse_signed(std::string_view text) {
  long long value = 0;
  if (text.empty() || text.front() == '+') {
    return std::nullopt;
  }
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

std::optional<unsigned long long> parse_unsigned(std::string_view text) {
  unsigned long long value = 0;
  if (text.empty() || text.front() == '-' || text.front() == '+') {
    return std::nullopt;
  }
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

std::optional<std::string> parse_guid(std::string_view text) {
  if (text.size() != 36) {
    return std::nullopt;
  }
  std::string guid;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? c != '-'
             : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
      return std::nullopt;
    }
    guid.push_back(c >= 'A' && c <= 'F' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  return guid;
}

}  // namespace zyne::dedada::prior
