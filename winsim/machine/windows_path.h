#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace winsim::detail {

// The names below C:\ of an absolute Windows path, "." and ".." resolved. Refuses what is not
// an absolute C: path (host paths, UNC paths, relative paths, other drives) and what climbs
// above C:\. Wildcard characters are kept; other characters Windows forbids in names are refused.
zyne::Result<std::vector<std::string>> split_windows_path(std::string_view text);

std::string join_windows_path(const std::vector<std::string>& parts);  // "C:\a\b", "C:\" for none

}  // namespace winsim::detail
