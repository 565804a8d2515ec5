#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace zyne::platform {
namespace {

std::string own_user_name() {
  const uid_t uid = geteuid();
  std::vector<char> buffer(4096);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_name != nullptr) {
    return found->pw_name;
  }
  return std::to_string(uid);
}

}  // namespace

// The desktop and the program share one user here; ZYNE_DESKTOP_USER stands in for the desktop of
// another account, so that the rule for it can be run on this system.
SessionAccounts session_accounts() {
  SessionAccounts accounts;
  accounts.program_user = own_user_name();
  const char* injected = std::getenv("ZYNE_DESKTOP_USER");
  accounts.desktop_user =
      injected != nullptr && *injected != '\0' ? std::string(injected) : accounts.program_user;
  accounts.differs = *accounts.desktop_user != accounts.program_user;
  return accounts;
}

}  // namespace zyne::platform
