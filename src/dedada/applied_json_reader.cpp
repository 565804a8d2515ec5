#include <cstddef>
#include <cstdint>
#include <utility>

#include "dedada/applied_json.h"
#include "dedada/utf8_text.h"

namespace zyne::dedada {

namespace {

// A strict reader for the one shape the file may have: an object whose members are all true or
// false. Written by hand because the general-purpose library skips a byte-order mark, stops at a
// NUL byte, and costs several times more for this small file, which is read on every status call.
// Expects valid UTF-8 (checked before).
class AppliedReader {
 public:
  explicit AppliedReader(std::string_view text) : text_(text) {}

  std::optional<AppliedMap> read() {
    AppliedMap map;
    skip_white_space();
    if (!take('{')) {
      return std::nullopt;
    }
    skip_white_space();
    if (!take('}')) {
      do {
        skip_white_space();
        std::optional<std::string> name = read_string();
        skip_white_space();
        if (!name || !take(':')) {
          return std::nullopt;
        }
        skip_white_space();
        const std::optional<bool> value = read_boolean();
        if (!value) {
          return std::nullopt;
        }
        map.insert_or_assign(std::move(*name), *value);  // a later duplicate wins
        skip_white_space();
      } while (take(','));
      if (!take('}')) {
        return std::nullopt;
      }
    }
    skip_white_space();
    if (at_ != text_.size()) {
      return std::nullopt;
    }
    return map;
  }

 private:
  bool take(char expected) {
    if (at_ < text_.size() && text_[at_] == expected) {
      ++at_;
      return true;
    }
    return false;
  }

  bool take_word(std::string_view word) {
    if (text_.substr(at_).starts_with(word)) {
      at_ += word.size();
      return true;
    }
    return false;
  }

  void skip_white_space() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
      ++at_;
    }
  }

  std::optional<bool> read_boolean() {
    if (take_word("true")) {
      return true;
    }
    if (take_word("false")) {
      return false;
    }
    return std::nullopt;
  }

  std::optional<std::uint32_t> read_hex4() {
    if (text_.size() - at_ < 4) {
      return std::nullopt;
    }
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[at_++];
      value <<= 4;
      if (c >= '0' && c <= '9') {
        value |= static_cast<std::uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        value |= static_cast<std::uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        value |= static_cast<std::uint32_t>(c - 'A' + 10);
      } else {
        return std::nullopt;
      }
    }
    return value;
  }

  // \uXXXX, with a surrogate pair joined; a lone surrogate names no character and is refused.
  std::optional<std::uint32_t> read_unicode_escape() {
    const std::optional<std::uint32_t> first = read_hex4();
    if (!first || (*first >= 0xDC00 && *first <= 0xDFFF)) {
      return std::nullopt;
    }
    if (*first < 0xD800 || *first > 0xDBFF) {
      return first;
    }
    if (!take_word("\\u")) {
      return std::nullopt;
    }
    const std::optional<std::uint32_t> second = read_hex4();
    if (!second || *second < 0xDC00 || *second > 0xDFFF) {
      return std::nullopt;
    }
    return 0x10000 + ((*first - 0xD800) << 10) + (*second - 0xDC00);
  }

  static void append_utf8(std::string& out, std::uint32_t code_point) {
    const auto byte = [](std::uint32_t value) { return static_cast<char>(value); };
    if (code_point < 0x80) {
      out += byte(code_point);
    } else if (code_point < 0x800) {
      out += byte(0xC0 | (code_point >> 6));
      out += byte(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
      out += byte(0xE0 | (code_point >> 12));
      out += byte(0x80 | ((code_point >> 6) & 0x3F));
      out += byte(0x80 | (code_point & 0x3F));
    } else {
      out += byte(0xF0 | (code_point >> 18));
      out += byte(0x80 | ((code_point >> 12) & 0x3F));
      out += byte(0x80 | ((code_point >> 6) & 0x3F));
      out += byte(0x80 | (code_point & 0x3F));
    }
  }

  std::optional<char> simple_escape(char c) {
    switch (c) {
      case '"':
      case '\\':
      case '/':
        return c;
      case 'b':
        return '\b';
      case 'f':
        return '\f';
      case 'n':
        return '\n';
      case 'r':
        return '\r';
      case 't':
        return '\t';
      default:
        return std::nullopt;
    }
  }

  // Where the run of characters that stand for themselves ends.
  std::size_t end_of_plain_run() const {
    std::size_t end = at_;
    while (end < text_.size() && text_[end] != '"' && text_[end] != '\\' &&
           static_cast<unsigned char>(text_[end]) >= 0x20) {
      ++end;
    }
    return end;
  }

  std::optional<std::string> read_string() {
    if (!take('"')) {
      return std::nullopt;
    }
    std::string value;
    while (at_ < text_.size()) {
      const std::size_t plain_end = end_of_plain_run();
      value.append(text_.substr(at_, plain_end - at_));
      at_ = plain_end;
      if (at_ == text_.size()) {
        break;
      }
      const char c = text_[at_++];
      if (c == '"') {
        return value;
      }
      if (static_cast<unsigned char>(c) < 0x20) {
        return std::nullopt;  // control characters must be escaped
      }
      // Otherwise c is the backslash of an escape.
      if (at_ == text_.size()) {
        return std::nullopt;
      }
      const char escape = text_[at_++];
      if (escape == 'u') {
        const std::optional<std::uint32_t> code_point = read_unicode_escape();
        if (!code_point) {
          return std::nullopt;
        }
        append_utf8(value, *code_point);
      } else if (const std::optional<char> plain = simple_escape(escape)) {
        value += *plain;
      } else {
        return std::nullopt;
      }
    }
    return std::nullopt;  // the text ended inside the string
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

bool starts_with_byte_order_mark(std::string_view text) {
  return text.starts_with("\xEF\xBB\xBF");
}

}  // namespace

std::optional<AppliedMap> parse_applied_json(std::string_view text) {
  if (starts_with_byte_order_mark(text) || !is_valid_utf8(text)) {
    return std::nullopt;
  }
  return AppliedReader(text).read();
}

}  // namespace zyne::dedada
