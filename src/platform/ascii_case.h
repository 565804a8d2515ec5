#pragma once

#include <cstddef>
#include <string_view>

namespace zyne::platform {

// Whether `text` is `lower_word` with any of its ASCII letters in either case. `lower_word` is
// lower case; only A-Z fold, so no locale or non-ASCII letter can make two words match.
constexpr bool equals_ignoring_ascii_case(std::string_view text, std::string_view lower_word) {
  if (text.size() != lower_word.size()) {
    return false;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower != lower_word[i]) {
      return false;
    }
  }
  return true;
}

}  // namespace zyne::platform
