#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/wide_text.h"

namespace zyne::platform {

// The process's own environment block, the one CreateProcessW hands a child when given none, not
// the C runtime's copy behind getenv/_putenv.
void set_environment_variable(const std::string& name, const std::string& value) {
  ::SetEnvironmentVariableW(win32::to_wide(name).c_str(), win32::to_wide(value).c_str());
}

std::optional<std::string> take_environment_variable(const std::string& name) {
  const std::wstring wide_name = win32::to_wide(name);
  const DWORD size = ::GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
  if (size == 0) {
    return std::nullopt;
  }
  std::wstring value(size, L'\0');
  const DWORD length = ::GetEnvironmentVariableW(wide_name.c_str(), value.data(), size);
  if (length == 0 || length >= size) {
    return std::nullopt;  // changed between the two calls: only this thread sets it, so unset
  }
  value.resize(length);
  ::SetEnvironmentVariableW(wide_name.c_str(), nullptr);
  return win32::to_utf8(value);
}

}  // namespace zyne::platform
