#include "winsim/machine/seed.h"

#include "winsim/machine/seed_parts.h"

namespace winsim {

zyne::Result<void> seed_machine(Machine& machine) {
  detail::seed_registry(machine.registry);
  detail::seed_system_state(machine);
  return detail::seed_files(machine.files);
}

}  // namespace winsim
