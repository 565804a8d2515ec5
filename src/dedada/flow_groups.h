#pragma once

// The flows of this process that are under way: a group id from begin_flow names one, and holds
// the prior states that the flow's one snapshot run captured until its applies use them. Held in
// memory only, for the life of the process; a flow the page never ended (a closed window) is
// dropped once kHeldFlows newer ones have begun. Any thread may call these.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "dedada/prior_state.h"

namespace zyne::dedada {

inline constexpr std::size_t kHeldFlows = 16;

// Per id: the captured prior state, or nothing when it could not be captured.
using HeldPriors = std::map<std::string, std::optional<PriorState>, std::less<>>;

// Registers a new flow and answers its group id (16 lower-case hex digits).
std::string hold_flow(std::string_view flow);

// Adds `priors` to what the group holds (an id it holds already keeps its first); nothing for an
// unknown group.
void hold_priors(std::string_view group, HeldPriors priors);

// Whether the group holds a prior state (captured or not) for `id`.
bool holds_prior(std::string_view group, std::string_view id);

// Forgets the group and what it held; an unknown group is no error.
void forget_flow(std::string_view group);

// The flow name of a group of this process, or nothing.
std::optional<std::string> flow_name(std::string_view group);

// The prior state the group holds for `id`, taken out of it (an apply uses it once); nothing when
// the group is unknown or holds nothing for `id`.
std::optional<std::optional<PriorState>> take_held_prior(std::string_view group,
                                                         std::string_view id);

// Whether `text` has the form of a group id: lines may name a group of another process.
bool is_group_id(std::string_view text);

}  // namespace zyne::dedada
