// Start-Process on Windows: the program starts detached, with no console and nothing inherited.
#include <windows.h>

#include "detached_start.h"
#include "platform/win32/wide_text.h"

namespace winsim::pwsh {

zyne::Result<void> start_detached(const std::string& program, bool elevated) {
  // The child takes this process's environment; the stand-in runs one script and ends, so the
  // change does not outlive the call's purpose.
  ::SetEnvironmentVariableW(zyne::platform::win32::to_wide(kElevatedVariable).c_str(),
                            elevated ? L"1" : nullptr);
  std::wstring path = zyne::platform::win32::to_wide(program);
  std::wstring command_line = L"\"" + path + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!::CreateProcessW(path.c_str(), command_line.data(), nullptr, nullptr, FALSE,
                        DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup,
                        &started)) {
    const DWORD error = ::GetLastError();
    return zyne::Error{error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                           ? "The system cannot find the file specified."
                           : zyne::platform::win32::error_text(error)};
  }
  ::CloseHandle(started.hThread);
  ::CloseHandle(started.hProcess);
  return {};
}

}  // namespace winsim::pwsh
