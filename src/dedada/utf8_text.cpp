#include "dedada/utf8_text.h"

#include <cstdint>

namespace zyne::dedada {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The well-formed byte sequences: the lead byte fixes the length and the allowed range of the
// second byte; later bytes are always 80..BF.
struct LeadRule {
  std::size_t length;  // 0: not a lead byte
  unsigned char second_low;
  unsigned char second_high;
};

constexpr LeadRule rule_for(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF)
    return {2, 0x80, 0xBF};
  if (lead == 0xE0)
    return {3, 0xA0, 0xBF};  // no overlongs
  if (lead == 0xED)
    return {3, 0x80, 0x9F};  // no surrogates
  if (lead >= 0xE1 && lead <= 0xEF)
    return {3, 0x80, 0xBF};
  if (lead == 0xF0)
    return {4, 0x90, 0xBF};  // no overlongs
  if (lead == 0xF4)
    return {4, 0x80, 0x8F};  // nothing above U+10FFFF
  if (lead >= 0xF1 && lead <= 0xF3)
    return {4, 0x80, 0xBF};
  return {0, 0, 0};
}

// Length of the well-formed sequence at `at`, or 0 with `subpart` set to the number of bytes that
// make up the maximal ill-formed subpart there (at least 1).
std::size_t sequence_length(std::string_view bytes, std::size_t at, std::size_t& subpart) {
  const LeadRule rule = rule_for(static_cast<unsigned char>(bytes[at]));
  subpart = 1;
  if (rule.length == 0) {
    return 0;
  }
  for (std::size_t k = 1; k < rule.length; ++k) {
    if (at + k >= bytes.size()) {
      return 0;  // truncated at the end: the bytes so far are one subpart
    }
    const auto byte = static_cast<unsigned char>(bytes[at + k]);
    const unsigned char low = k == 1 ? rule.second_low : 0x80;
    const unsigned char high = k == 1 ? rule.second_high : 0xBF;
    if (byte < low || byte > high) {
      return 0;
    }
    subpart = k + 1;
  }
  return rule.length;
}

std::uint32_t code_point(std::string_view sequence) {
  const auto lead = static_cast<unsigned char>(sequence[0]);
  if (sequence.size() == 1) {
    return lead;
  }
  std::uint32_t value = lead & (0x7Fu >> sequence.size());
  for (std::size_t k = 1; k < sequence.size(); ++k) {
    value = (value << 6) | (static_cast<unsigned char>(sequence[k]) & 0x3Fu);
  }
  return value;
}

bool is_white_space(std::uint32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

}  // namespace

std::string decode_utf8_lossy(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    // Copy the longest run of ASCII at once: scripts print mostly ASCII.
    std::size_t run = i;
    while (run < bytes.size() && static_cast<unsigned char>(bytes[run]) < 0x80) {
      ++run;
    }
    text.append(bytes.data() + i, run - i);
    i = run;
    if (i == bytes.size()) {
      break;
    }
    std::size_t subpart = 0;
    const std::size_t length = sequence_length(bytes, i, subpart);
    if (length > 0) {
      text.append(bytes.data() + i, length);
      i += length;
    } else {
      text.append(kReplacement);
      i += subpart;
    }
  }
  return text;
}

bool is_valid_utf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    std::size_t subpart = 0;
    const std::size_t length = sequence_length(bytes, i, subpart);
    if (length == 0) {
      return false;
    }
    i += length;
  }
  return true;
}

std::string_view trim_white_space(std::string_view text) {
  while (!text.empty()) {
    std::size_t subpart = 0;
    std::size_t length = sequence_length(text, 0, subpart);
    if (static_cast<unsigned char>(text[0]) < 0x80) {
      length = 1;
    }
    if (length == 0 || !is_white_space(code_point(text.substr(0, length)))) {
      break;
    }
    text.remove_prefix(length);
  }
  while (!text.empty()) {
    // Step back over continuation bytes to the start of the last character.
    std::size_t start = text.size() - 1;
    while (start > 0 && text.size() - start < 4 &&
           (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
      --start;
    }
    const std::string_view last = text.substr(start);
    std::size_t subpart = 0;
    const bool whole = last.size() == 1 ? static_cast<unsigned char>(last[0]) < 0x80
                                        : sequence_length(last, 0, subpart) == last.size();
    if (!whole || !is_white_space(code_point(last))) {
      break;
    }
    text.remove_suffix(last.size());
  }
  return text;
}

std::string decode_and_trim(std::string_view bytes) {
  return std::string(trim_white_space(decode_utf8_lossy(bytes)));
}

void append_utf8(std::string& out, char32_t code_point) {
  if (code_point < 0x80) {
    out.push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

}  // namespace zyne::dedada
