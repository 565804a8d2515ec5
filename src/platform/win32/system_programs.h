#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zyne::platform::win32 {

// Where a program given by bare name ("powershell") is started from: the system folder only, never
// the current folder, the program's own folder or PATH. The program runs elevated, and a file of
// that name planted in one of those places must not run with its rights. A name with a folder in it
// is taken as it stands. Nothing when the system folder cannot be had.
std::optional<std::wstring> resolve_program(std::string_view program);

// GetSystemDirectoryW, without a trailing backslash.
std::optional<std::wstring> system_folder();

}  // namespace zyne::platform::win32
