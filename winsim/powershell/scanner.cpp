#include "scanner.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace winsim::pwsh {

bool is_identifier_char(char c) {
  const auto u = static_cast<unsigned char>(c);
  return std::isalnum(u) || c == '_' || u >= 0x80;
}

bool equals_ignore_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

std::string to_lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return lower;
}

std::string_view Scanner::text_from(const Position& start) const {
  return source_.substr(start.offset, position_.offset - start.offset);
}

bool Scanner::at_newline() const {
  return peek() == '\n' || (peek() == '\r' && peek(1) == '\n');
}

bool Scanner::skip_blanks() {
  while (!at_end()) {
    const char c = peek();
    if (c == ' ' || c == '\t' || c == '\f' || c == '\v' || (c == '\r' && peek(1) != '\n')) {
      advance();
    } else if (c == '`' && (peek(1) == '\n' || (peek(1) == '\r' && peek(2) == '\n'))) {
      advance(peek(1) == '\n' ? 2 : 3);
    } else if (c == '<' && peek(1) == '#') {
      advance(2);
      while (!(peek() == '#' && peek(1) == '>')) {
        if (at_end()) {
          return false;
        }
        advance();
      }
      advance(2);
    } else if (c == '#') {
      while (!at_end() && !at_newline()) {
        advance();
      }
    } else {
      break;
    }
  }
  return true;
}

bool Scanner::skip_blanks_and_newlines() {
  while (true) {
    if (!skip_blanks()) {
      return false;
    }
    if (!at_newline()) {
      return true;
    }
    advance(peek() == '\r' ? 2 : 1);
  }
}

std::string Scanner::read_identifier() {
  std::string word;
  while (is_identifier_char(peek())) {
    word += peek();
    advance();
  }
  return word;
}

std::size_t Scanner::single_quote_length(std::size_t ahead) const {
  if (peek(ahead) == '\'') {
    return 1;
  }
  const auto byte = [this, ahead](std::size_t i) {
    return static_cast<unsigned char>(peek(ahead + i));
  };
  return byte(0) == 0xE2 && byte(1) == 0x80 && byte(2) >= 0x98 && byte(2) <= 0x9B ? 3 : 0;
}

bool Scanner::ends_bare_word(char c) {
  switch (c) {
    case '\0':
    case ' ':
    case '\t':
    case '\r':
    case '\n':
    case ';':
    case '|':
    case '&':
    case '(':
    case ')':
    case '{':
    case '}':
    case ',':
    case '<':
    case '>':
    case '"':
    case '\'':
      return true;
    default:
      return false;
  }
}

std::string Scanner::read_number_text() {
  std::string text;
  while (true) {
    const char c = peek();
    const bool exponent_sign =
        (c == '+' || c == '-') && !text.empty() && (text.back() == 'e' || text.back() == 'E') &&
        !(text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'));
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || exponent_sign) {
      if (c == '.' && !std::isdigit(static_cast<unsigned char>(peek(1)))) {
        break;  // "1.Foo" or "1..2": the dot is not part of the number
      }
      text += c;
      advance();
    } else {
      break;
    }
  }
  return text;
}

namespace {

std::optional<std::int64_t> multiplier_of(std::string_view suffix) {
  const std::string lower = to_lower(suffix);
  if (lower.empty()) {
    return 1;
  }
  if (lower == "kb") {
    return std::int64_t{1} << 10;
  }
  if (lower == "mb") {
    return std::int64_t{1} << 20;
  }
  if (lower == "gb") {
    return std::int64_t{1} << 30;
  }
  if (lower == "tb") {
    return std::int64_t{1} << 40;
  }
  if (lower == "pb") {
    return std::int64_t{1} << 50;
  }
  return std::nullopt;
}

}  // namespace

std::optional<Value> Scanner::parse_number(std::string_view text) {
  if (text.empty()) {
    return std::nullopt;
  }
  bool negative = false;
  if (text.front() == '-' || text.front() == '+') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  std::size_t suffix_at = text.size();
  if (text.size() > 2) {
    auto multiplier = multiplier_of(text.substr(text.size() - 2));
    if (multiplier && *multiplier > 1) {
      suffix_at = text.size() - 2;
    }
  }
  const std::int64_t multiplier = *multiplier_of(text.substr(suffix_at));
  std::string_view digits = text.substr(0, suffix_at);
  if (digits.empty()) {
    return std::nullopt;
  }
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    std::uint64_t parsed = 0;
    auto [end, ec] = std::from_chars(digits.data() + 2, digits.data() + digits.size(), parsed, 16);
    if (ec != std::errc() || end != digits.data() + digits.size() || parsed > 0xFFFFFFFFFFFFull) {
      return std::nullopt;
    }
    // 0xFFFFFFFF is an Int32 literal in PowerShell, so it reads as -1.
    std::int64_t value = static_cast<std::int64_t>(parsed);
    if (parsed <= 0xFFFFFFFFull && parsed > 0x7FFFFFFFull) {
      value = static_cast<std::int64_t>(parsed) - (std::int64_t{1} << 32);
    }
    value *= multiplier;
    return Value(negative ? -value : value);
  }
  if (!std::isdigit(static_cast<unsigned char>(digits.front())) && digits.front() != '.') {
    return std::nullopt;
  }
  const bool integral = digits.find_first_of(".eE") == std::string_view::npos;
  if (integral) {
    std::uint64_t parsed = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
    if (end != digits.data() + digits.size()) {
      return std::nullopt;
    }
    const auto limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (ec == std::errc() && parsed <= limit / static_cast<std::uint64_t>(multiplier)) {
      const auto value = static_cast<std::int64_t>(parsed) * multiplier;
      return Value(negative ? -value : value);
    }
  }
  double parsed = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
  if (ec != std::errc() || end != digits.data() + digits.size()) {
    return std::nullopt;
  }
  parsed *= static_cast<double>(multiplier);
  return Value(negative ? -parsed : parsed);
}

}  // namespace winsim::pwsh
