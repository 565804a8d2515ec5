#pragma once

#include "platform/result.h"
#include "winsim/machine/machine.h"

namespace winsim::detail {

void seed_registry(Registry& registry);
void seed_system_state(Machine& machine);
zyne::Result<void> seed_files(FileSystem& files);

}  // namespace winsim::detail
