// The start of every PowerShell child on Windows: the machine's folders as the system names them,
// put into the environment that child_environment.h builds.

// windows.h first: the other system headers build on its definitions.
// clang-format off
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>
// clang-format on

#include <string>

#include "platform/child_environment.h"
#include "platform/platform.h"
#include "platform/win32/handles.h"
#include "platform/win32/known_folder.h"
#include "platform/win32/system_library.h"
#include "platform/win32/system_programs.h"
#include "platform/win32/wide_text.h"

namespace zyne::platform {
namespace {

std::string without_trailing_backslash(std::wstring folder) {
  while (!folder.empty() && folder.back() == L'\\') {
    folder.pop_back();
  }
  return win32::to_utf8(folder);
}

std::string windows_folder() {
  wchar_t buffer[MAX_PATH];
  const UINT length = ::GetSystemWindowsDirectoryW(buffer, MAX_PATH);
  return length == 0 || length >= MAX_PATH ? std::string("C:\\Windows")
                                           : without_trailing_backslash({buffer, length});
}

std::string known_folder(const KNOWNFOLDERID& id, std::string_view fallback) {
  const std::optional<std::filesystem::path> folder =
      win32::known_folder_path(id, KF_FLAG_DONT_VERIFY);
  return folder ? without_trailing_backslash(folder->native()) : std::string(fallback);
}

// The profile folder of the process's own token, as the machine's profile list names it (HKLM,
// administrators only), never the USERPROFILE of the environment. Empty when unknown.
std::string profile_folder() {
  using GetProfileFolder = BOOL(WINAPI*)(HANDLE, LPWSTR, LPDWORD);
  const win32::SystemLibrary userenv(L"userenv.dll");
  const auto get = userenv.function<GetProfileFolder>("GetUserProfileDirectoryW");
  HANDLE raw_token = nullptr;
  if (get == nullptr || !::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &raw_token)) {
    return {};
  }
  const win32::UniqueHandle token(raw_token);
  wchar_t buffer[MAX_PATH];
  DWORD size = MAX_PATH;
  return get(token.get(), buffer, &size) ? without_trailing_backslash(buffer) : std::string();
}

std::string processor_architecture() {
  SYSTEM_INFO system{};
  ::GetNativeSystemInfo(&system);
  switch (system.wProcessorArchitecture) {
    case PROCESSOR_ARCHITECTURE_ARM64:
      return "ARM64";
    case PROCESSOR_ARCHITECTURE_INTEL:
      return "x86";
    default:
      return "AMD64";
  }
}

EnvironmentBlock own_environment() {
  EnvironmentBlock variables;
  wchar_t* block = ::GetEnvironmentStringsW();
  if (block == nullptr) {
    return variables;
  }
  for (const wchar_t* at = block; *at != L'\0'; at += std::wcslen(at) + 1) {
    variables.push_back(win32::to_utf8(at));
  }
  ::FreeEnvironmentStringsW(block);
  return variables;
}

}  // namespace

ChildStart powershell_child_start() {
  WindowsFolders folders;
  folders.windows = windows_folder();
  const std::optional<std::wstring> system = win32::system_folder();
  folders.system = system ? win32::to_utf8(*system) : folders.windows + "\\System32";
  const std::string drive = folders.windows.substr(0, 2);
  folders.program_files = known_folder(FOLDERID_ProgramFiles, drive + "\\Program Files");
  folders.program_data = known_folder(FOLDERID_ProgramData, drive + "\\ProgramData");
  folders.profile = profile_folder();
  folders.processor_architecture = processor_architecture();
  folders.processors = std::to_string(::GetActiveProcessorCount(ALL_PROCESSOR_GROUPS));
  return ChildStart{windows_powershell_environment(folders, own_environment()), folders.system};
}

}  // namespace zyne::platform
