// windows.h first: the other system headers build on its definitions.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <algorithm>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/platform.h"
#include "platform/win32/account_sid.h"
#include "platform/win32/handles.h"
#include "platform/win32/wide_text.h"

namespace zyne::platform {

std::vector<std::string> program_arguments(int /*argc*/, char** /*argv*/) {
  int count = 0;
  const win32::UniqueLocal<wchar_t*> wide(::CommandLineToArgvW(::GetCommandLineW(), &count));
  std::vector<std::string> arguments;
  for (int i = 1; wide && i < count; ++i) {
    arguments.push_back(win32::to_utf8(wide.get()[i]));
  }
  return arguments;
}

bool runs_as_local_system() {
  std::vector<unsigned char> sid = win32::token_user_sid(::GetCurrentProcess());
  return !sid.empty() && ::IsWellKnownSid(sid.data(), WinLocalSystemSid) != FALSE;
}

// Lower-cased: Windows writes the GUID in lower case, but nothing promises it.
std::optional<std::string> machine_identity() {
  std::optional<std::string> guid = registry_string(
      RegistryHive::kLocalMachine, "SOFTWARE\\Microsoft\\Cryptography", "MachineGuid");
  if (!guid || guid->empty()) {
    return std::nullopt;
  }
  std::transform(guid->begin(), guid->end(), guid->begin(), ascii_lower);
  return guid;
}

std::optional<std::string> account_identity() {
  std::vector<unsigned char> sid = win32::token_user_sid(::GetCurrentProcess());
  return sid.empty() ? std::nullopt : win32::sid_text(sid.data());
}

}  // namespace zyne::platform
