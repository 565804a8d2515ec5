#pragma once

// A folder as the shell names it (SHGetKnownFolderPath), for the account this process runs as.

// windows.h first: shtypes.h builds on its definitions.
// clang-format off
#include <windows.h>
#include <shtypes.h>
// clang-format on

#include <filesystem>
#include <optional>

namespace zyne::platform::win32 {

// `flags` are KNOWN_FOLDER_FLAG values; nothing when the shell cannot name the folder.
std::optional<std::filesystem::path> known_folder_path(const KNOWNFOLDERID& id, DWORD flags);

}  // namespace zyne::platform::win32
