#pragma once

#include <string>
#include <string_view>

namespace winsim {

// Windows compares registry key names, value names, file names and service names without regard
// to letter case, but keeps the case they were created with. ASCII folding covers every name this
// machine holds.
char fold_ascii(char c);
std::string to_lower_ascii(std::string_view text);
bool iequals(std::string_view a, std::string_view b);

// PowerShell wildcard matching, case-insensitive: `*` any run, `?` one character, `[abc]` and
// `[a-z]` one of a set; a backtick makes the next character literal.
bool wildcard_match(std::string_view pattern, std::string_view text);
bool has_wildcards(std::string_view pattern);

}  // namespace winsim
