// windows.h first: the other system headers build on its definitions.
// clang-format off
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>
// clang-format on

#include "platform/platform.h"
#include "platform/win32/known_folder.h"

namespace zyne::platform {

namespace {

std::optional<std::filesystem::path> ask_for_roaming_app_data_dir() {
  return win32::known_folder_path(FOLDERID_RoamingAppData, 0);
}

}  // namespace

// Asked once per process: the store looks the folder up on every read, and the shell's answer
// (registry reads behind it) costs more than the read of the file itself. The folder of a user
// who is logged on does not move; a failed answer is asked again next time.
std::optional<std::filesystem::path> roaming_app_data_dir() {
  static const std::optional<std::filesystem::path> first = ask_for_roaming_app_data_dir();
  return first ? first : ask_for_roaming_app_data_dir();
}

// The buffer grows until the whole path fits: a program in a folder deeper than MAX_PATH (long
// paths enabled) gets its real path, never a cut one.
std::optional<std::filesystem::path> own_executable_path() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = static_cast<DWORD>(buffer.size());
    const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), size);
    if (length == 0) {
      return std::nullopt;
    }
    if (length < size) {
      buffer.resize(length);
      return std::filesystem::path(buffer);
    }
    if (buffer.size() >= 32768) {
      return std::nullopt;  // longer than any path Windows allows
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace zyne::platform
