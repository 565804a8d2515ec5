#pragma once

#include <string_view>

#include "platform/result.h"

namespace zyne::dedada {

// The three tweak commands. apply/revert block while the tweak's script runs (call them from a
// worker, never from the window thread); tweak_status only reads applied.json.
Result<void> apply_tweak(std::string_view id);
Result<void> revert_tweak(std::string_view id);
bool tweak_status(std::string_view id);

}  // namespace zyne::dedada
