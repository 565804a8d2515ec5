#pragma once

#include <nlohmann/json.hpp>

#include "dedada/tweak_table.h"

namespace zyne::dedada::prior {

// Whether `prior` has exactly the shape the snapshot of `entry` gives: the tweak's id, one part
// per facet in order, each with its kind, its table key or name, and every field of the right
// type and range. Undo and words trust nothing else.
bool is_valid_prior(const TweakEntry& entry, const nlohmann::json& prior);

}  // namespace zyne::dedada::prior
