#pragma once

#include "winsim/machine/environment.h"
#include "winsim/machine/files.h"
#include "winsim/machine/network.h"
#include "winsim/machine/packages.h"
#include "winsim/machine/power.h"
#include "winsim/machine/processes.h"
#include "winsim/machine/registry.h"
#include "winsim/machine/restore.h"
#include "winsim/machine/services.h"
#include "winsim/machine/session.h"

namespace winsim {

// Everything the simulated PC is. Loaded from and saved to the store as one unit; see store.h for
// how to open it and store.cpp for the JSON layout.
struct Machine {
  Registry registry;
  std::vector<Service> services;  // start types are in the registry (see services.h)
  Power power;
  Network network;
  Packages packages;
  MemoryAgent memory;
  Restore restore;
  Processes processes;
  Environment environment;
  Session session;
  Hardware hardware;
  FileSystem files;
};

}  // namespace winsim
