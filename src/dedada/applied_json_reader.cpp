#include <cstddef>
#include <cstdint>

#include "dedada/applied_json.h"
#include "dedada/utf8_text.h"

namespace zyne::dedada {

namespace {

// A strict reader for the one shape the file may have: an object whose members are all true or
// false. Written by hand because the general-purpose library skips a byte-order mark, stops at a
// NUL byte, and costs several times more for this small file, which is read on every status call.
// Outside strings only ASCII is accepted, so checking UTF-8 inside the strings as they are read
// checks the whole text, without a second pass over it.
class AppliedReader {
 public:
  explicit AppliedReader(std::string_view text) : text_(text) {}

  bool read(AppliedMemberVisitor visit) {
    skip_white_space();
    if (!take('{')) {
      return false;
    }
    skip_white_space();
    if (!take('}')) {
      do {
        skip_white_space();
        const std::optional<std::string_view> name = read_string();
        skip_white_space();
        if (!name || !take(':')) {
          return false;
        }
        skip_white_space();
        const std::optional<bool> value = read_boolean();
        if (!value) {
          return false;
        }
        visit(*name, *value);
        skip_white_space();
      } while (take(','));
      if (!take('}')) {
        return false;
      }
    }
    skip_white_space();
    return at_ == text_.size();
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

  // The name as a view: into the text itself when it holds no escape (the usual case, which then
  // costs no copy), otherwise into a buffer that the next name reuses.
  std::optional<std::string_view> read_string() {
    if (!take('"')) {
      return std::nullopt;
    }
    const std::size_t start = at_;
    bool decoded = false;
    while (at_ < text_.size()) {
      const std::size_t plain_end = end_of_plain_run();
      if (!is_valid_utf8_run(plain_end)) {
        return std::nullopt;
      }
      if (decoded) {
        decoded_.append(text_.substr(at_, plain_end - at_));
      }
      at_ = plain_end;
      if (at_ == text_.size()) {
        break;
      }
      const char c = text_[at_];
      if (c == '"') {
        ++at_;
        return decoded ? std::string_view(decoded_) : text_.substr(start, at_ - 1 - start);
      }
      if (static_cast<unsigned char>(c) < 0x20) {
        return std::nullopt;  // control characters must be escaped
      }
      // Otherwise c is the backslash of an escape.
      if (!decoded) {
        decoded_.assign(text_.substr(start, at_ - start));
        decoded = true;
      }
      ++at_;
      if (at_ == text_.size()) {
        return std::nullopt;
      }
      const char escape = text_[at_++];
      if (escape == 'u') {
        const std::optional<std::uint32_t> code_point = read_unicode_escape();
        if (!code_point) {
          return std::nullopt;
        }
        append_utf8(decoded_, *code_point);
      } else if (const std::optional<char> plain = simple_escape(escape)) {
        decoded_ += *plain;
      } else {
        return std::nullopt;
      }
    }
    return std::nullopt;  // the text ended inside the string
  }

  // A run ends at an ASCII byte, so no UTF-8 sequence crosses its edge and runs check one by one.
  bool is_valid_utf8_run(std::size_t end) const {
    for (std::size_t i = at_; i < end; ++i) {
      if (static_cast<unsigned char>(text_[i]) >= 0x80) {
        return is_valid_utf8(text_.substr(i, end - i));
      }
    }
    return true;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::string decoded_;
};

// Implied by the reader (the mark is no JSON white space), but named here as a rule of its own.
bool starts_with_byte_order_mark(std::string_view text) {
  return text.starts_with("\xEF\xBB\xBF");
}

}  // namespace

bool read_applied_members(std::string_view text, AppliedMemberVisitor visit) {
  if (starts_with_byte_order_mark(text)) {
    return false;
  }
  return AppliedReader(text).read(visit);
}

std::optional<AppliedMap> parse_applied_json(std::string_view text) {
  AppliedMap map;
  auto keep = [&map](std::string_view name, bool applied) {
    map.insert_or_assign(std::string(name), applied);  // a later duplicate wins
  };
  if (!read_applied_members(text, keep)) {
    return std::nullopt;
  }
  return map;
}

bool applied_value(std::string_view text, std::string_view name) {
  bool applied = false;
  auto match = [&](std::string_view member, bool value) {
    if (member == name) {
      applied = value;  // a later duplicate wins
    }
  };
  return read_applied_members(text, match) && applied;
}

}  // namespace zyne::dedada
