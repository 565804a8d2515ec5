#pragma once

// The PCs the tweaks' scripts are run on besides a fresh one: PCs that already hold what a script
// would make so (keys missing, services this edition lacks, app packages gone).

#include <string>

#include "winsim/machine/machine.h"

namespace winsim::pwsh_test {

struct Seed {
  std::string name;
  void (*change)(Machine&);  // nothing for a fresh PC
};

extern const Seed kSeeds[4];

}  // namespace winsim::pwsh_test
