/*
 * Compares names without regard to ASCII letter case and matches PowerShell-style wildcards.
 * Comparisons go through fold_ascii, so name equality and pattern matching agree on which letters
 * are the same. wildcard_match starts match_from at the front of both strings; that walks them
 * side by side, asks match_set about a bracket set and calls itself for what follows a star.
 */
#include "winsim/machine/text.h"

#include <cstddef>

namespace winsim {

char fold_ascii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string to_lower_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = fold_ascii(c);
  return out;
}

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (fold_ascii(a[i]) != fold_ascii(b[i]))
      return false;
  }
  return true;
}

bool has_wildcards(std::string_view pattern) {
  return pattern.find_first_of("*?[") != std::string_view::npos;
}

namespace {

// Matches one bracket set starting at pattern[p] == '['; sets `next` past the closing bracket.
// An unclosed bracket is taken literally, as PowerShell's wildcard parser rejects it anyway.
bool match_set(std::string_view pattern, std::size_t p, char c, std::size_t& next, bool& valid) {
  std::size_t close = pattern.find(']', p + 1);
  if (close == std::string_view::npos) {
    valid = false;
    return false;
  }
  valid = true;
  next = close + 1;
  const char folded = fold_ascii(c);
  for (std::size_t i = p + 1; i < close; ++i) {
    // A range needs a character on both sides of the dash inside the set, so the dash in [a-] is
    // an ordinary member.
    if (i + 2 < close && pattern[i + 1] == '-') {
      if (folded >= fold_ascii(pattern[i]) && folded <= fold_ascii(pattern[i + 2]))
        return true;
      i += 2;
    } else if (fold_ascii(pattern[i]) == folded) {
      return true;
    }
  }
  return false;
}

bool match_from(std::string_view pattern, std::size_t p, std::string_view text, std::size_t t) {
  while (p < pattern.size()) {
    const char pc = pattern[p];
    if (pc == '*') {
      while (p < pattern.size() && pattern[p] == '*')
        ++p;
      if (p == pattern.size())
        return true;
      // Tries the star's run shortest first: for *.txt against a.b.txt, the tries at indexes 0 to
      // 2 fail and the one at 3 matches.
      for (std::size_t k = t; k <= text.size(); ++k) {
        if (match_from(pattern, p, text, k))
          return true;
      }
      return false;
    }
    if (t == text.size())
      return false;
    if (pc == '?') {
      ++p;
    } else if (pc == '[') {
      std::size_t next = 0;
      bool valid = false;
      const bool hit = match_set(pattern, p, text[t], next, valid);
      if (!valid) {
        if (text[t] != '[')
          return false;
        ++p;
      } else {
        if (!hit)
          return false;
        p = next;
      }
    } else {
      // A backtick that ends the pattern has nothing to escape and is compared as itself.
      if (pc == '`' && p + 1 < pattern.size())
        ++p;
      if (fold_ascii(pattern[p]) != fold_ascii(text[t]))
        return false;
      ++p;
    }
    ++t;
  }
  // The pattern must use up the whole text: ab does not match abc.
  return t == text.size();
}

}  // namespace

bool wildcard_match(std::string_view pattern, std::string_view text) {
  return match_from(pattern, 0, text, 0);
}

}  // namespace winsim
