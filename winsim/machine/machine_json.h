#pragma once

#include <nlohmann/json.hpp>

#include "winsim/machine/machine.h"

namespace winsim::detail {

using Json = nlohmann::ordered_json;

// The store's layout is described at the top of store.cpp.
Json machine_to_json(const Machine& machine);

// Throws nlohmann::json::exception (or std::invalid_argument) naming what is wrong; the store
// turns it into an error naming the file.
void machine_from_json(const Json& json, Machine& machine);

}  // namespace winsim::detail
