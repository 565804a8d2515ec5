#pragma once

#include "platform/result.h"
#include "winsim/machine/machine.h"

namespace winsim {

// A fresh Windows 11 PC (build 26200). Fills `machine` and creates the files of the C: drive
// under machine.files.host_root(), which must be set and empty.
zyne::Result<void> seed_machine(Machine& machine);

// The simulated user's folders, used by the seed and by tests.
inline constexpr std::string_view kUserName = "User";
inline constexpr std::string_view kUserProfile = "C:\\Users\\User";
inline constexpr std::string_view kUserTemp = "C:\\Users\\User\\AppData\\Local\\Temp";
inline constexpr std::string_view kUserLocalAppData = "C:\\Users\\User\\AppData\\Local";

}  // namespace winsim
