#pragma once

// The open prior state of each tweak: what "Undo to before" brings back. Walking the lines in
// order, an apply line opens a streak for an id that has none open, with the prior state it
// recorded; while a streak is open, later applies keep its first prior (the user's own values,
// not the tweak's from the second apply). An ok revert or ok undo closes it, so the next apply
// captures the state anew.
//
// An ok apply whose prior was not captured opens a streak with an unknown prior: capturing it at a
// later apply would record the tweak's own values as the user's. A failed apply opens a streak only
// when its prior was captured, since its script may have changed part of the PC; without one it
// changes nothing here.

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dedada/journal.h"

namespace zyne::dedada {

struct OpenPrior {
  std::string entry;                // the apply line that opened the streak
  std::size_t line = 0;             // its index in the lines walked
  std::optional<PriorState> prior;  // nothing when it was not captured
};

using OpenPriors = std::map<std::string, OpenPrior, std::less<>>;

OpenPriors open_priors(const std::vector<JournalLine>& lines);

// One step of that walk: the line at `index` opens or closes streaks in `open`. For readers that
// walk a file's lines as they come (journal_index.h).
void walk_prior(const JournalEntry& entry, std::size_t index, OpenPriors& open);

// The prior state that the apply line `entry` recorded for `id`: nothing when it recorded none for
// it, or null.
const PriorState* recorded_prior(const JournalEntry& entry, const std::string& id);

}  // namespace zyne::dedada
