#pragma once

#include <optional>
#include <regex>
#include <string>

namespace winsim::pwsh {

// std::regex_traits<char> with the two locale round trips that dominate compiling a pattern
// replaced by what they answer in the "C" locale, which the stand-in never leaves. Compiling a
// bracket or a class such as \s asks the locale's collation about each of the 256 bytes (a facet
// look-up, a vector and a transform per byte), which made compiling a check's pattern cost
// several times more than matching every line netsh prints. Case folding is ASCII, as "C" folds.
struct FastRegexTraits : std::regex_traits<char> {
  template <typename Iterator>
  string_type transform_primary(Iterator first, Iterator last) const {
    string_type key(first, last);
    for (char& c : key) {
      c = translate_nocase(c);
    }
    return key;
  }
  char translate_nocase(char c) const { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }
};

using Regex = std::basic_regex<char, FastRegexTraits>;
using RegexIterator = std::regex_iterator<std::string::const_iterator, char, FastRegexTraits>;

// A pattern of -match, -split, -replace or Select-String, compiled as .NET reads it closely
// enough for the program's scripts (ECMAScript, case-insensitive unless asked); nullopt when
// the pattern is not a valid regular expression.
std::optional<Regex> compile_pattern(const std::string& pattern, bool case_sensitive);

}  // namespace winsim::pwsh
