#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/result.h"

namespace zyne::dedada {

inline constexpr std::string_view kNoStoreFolderText =
    "the roaming application-data folder is unknown, so applied.json has no place";
inline constexpr std::string_view kStoreFolderLinkText =
    "the folder ZYNE Zazevi is a junction or symbolic link; nothing is written through it";

// The store's folder ZYNE Zazevi in the roaming folder `roaming`, as the OS gives it (nothing when
// it gives none). The program runs elevated in a folder that the user controls, so there is no
// stand-in when the OS gives no folder (the current folder of an elevated copy is System32), and
// a folder that is a junction or symbolic link is refused rather than written through. Checked on
// every call, not once: the user may put a junction in the folder's place at any time.
Result<std::filesystem::path> store_folder_in(const std::optional<std::filesystem::path>& roaming);

}  // namespace zyne::dedada
