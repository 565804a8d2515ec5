#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/win32/account_sid.h"
#include "platform/win32/desktop_shell.h"
#include "platform/win32/handles.h"
#include "platform/win32/wide_text.h"

namespace zyne::platform {
namespace {

// The user of the desktop shell's process. Reading another process's token needs only
// PROCESS_QUERY_LIMITED_INFORMATION, which an elevated program has on the user's Explorer.
std::vector<unsigned char> desktop_user_sid() {
  const std::optional<DWORD> shell = win32::desktop_shell_process();
  if (!shell) {
    return {};
  }
  const win32::UniqueHandle process(
      ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, *shell));
  if (!process) {
    return {};
  }
  return win32::token_user_sid(process.get());
}

// "DOMAIN\user" as Windows shows the account; the SID's text form when it has no name.
std::string account_name(std::vector<unsigned char>& sid) {
  wchar_t name[256];
  wchar_t domain[256];
  DWORD name_size = 256;
  DWORD domain_size = 256;
  SID_NAME_USE use{};
  if (::LookupAccountSidW(nullptr, sid.data(), name, &name_size, domain, &domain_size, &use)) {
    const std::string user = win32::to_utf8(name);
    return domain[0] != L'\0' ? win32::to_utf8(domain) + "\\" + user : user;
  }
  return win32::sid_text(sid.data()).value_or("unknown account");
}

}  // namespace

SessionAccounts session_accounts() {
  SessionAccounts accounts;
  std::vector<unsigned char> program = win32::token_user_sid(::GetCurrentProcess());
  accounts.program_user = program.empty() ? "unknown account" : account_name(program);
  std::vector<unsigned char> desktop = desktop_user_sid();
  if (desktop.empty() || program.empty()) {
    return accounts;
  }
  accounts.desktop_user = account_name(desktop);
  accounts.differs = ::EqualSid(program.data(), desktop.data()) == FALSE;
  return accounts;
}

}  // namespace zyne::platform
