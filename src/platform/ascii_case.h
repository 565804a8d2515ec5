#pragma once

#include <cstddef>
#include <string_view>

namespace zyne::platform {

// Only A-Z fold, so no locale or non-ASCII letter changes.
constexpr char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether `text` is `lower_word` with any of its ASCII letters in either case. `lower_word` is
// lower case; only A-Z fold, so no locale or non-ASCII letter can make two words match.
constexpr bool equals_ignoring_ascii_case(std::string_view text, std::string_view lower_word) {
  if (text.size() != lower_word.size()) {
    return false;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (ascii_lower(text[i]) != lower_word[i]) {
      return false;
    }
  }
  return true;
}

// Whether `text` ends with `lower_tail` (lower case) with any of its ASCII letters in either case.
constexpr bool ends_with_ignoring_ascii_case(std::string_view text, std::string_view lower_tail) {
  return text.size() >= lower_tail.size() &&
         equals_ignoring_ascii_case(text.substr(text.size() - lower_tail.size()), lower_tail);
}

}  // namespace zyne::platform
