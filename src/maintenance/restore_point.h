#pragma once

#include "platform/result.h"

namespace zyne::maintenance {

// Creates a system restore point described "ZYNE Zazevi"; answers the runner's error text on failure.
Result<void> create_restore_point();

}  // namespace zyne::maintenance
