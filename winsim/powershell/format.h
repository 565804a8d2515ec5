#pragma once

#include <string>

#include "value.h"

namespace winsim::pwsh {

// Out-Default for the success stream: strings as they are, numbers in invariant culture,
// booleans True/False, objects as a property list; one CR LF per line as the Windows console
// writes them to a pipe.
std::string format_output(const Values& values);

}  // namespace winsim::pwsh
