#pragma once

// The account a process runs as, by its SID.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace zyne::platform::win32 {

// The user SID of `process`'s token, as its bytes; empty when the token cannot be read.
std::vector<unsigned char> token_user_sid(HANDLE process);

// The SID's text form ("S-1-5-18"); nothing for a null SID or one the system cannot convert.
std::optional<std::string> sid_text(PSID sid);

}  // namespace zyne::platform::win32
