#pragma once

#include <string_view>

#include "platform/result.h"

namespace winsim {

// When WINSIM_JOURNAL names a file, appends one line {"script": <script>, "exit": <code>} to it
// with a single O_APPEND write, so lines of processes running at once never interleave. Without
// the variable it does nothing.
zyne::Result<void> append_journal(std::string_view script, int exit_code);

}  // namespace winsim
