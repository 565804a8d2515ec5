#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dedada/powershell_runner.h"
#include "dedada/tweak_table.h"
#include "platform/result.h"

namespace zyne::dedada {

// What the system holds for a tweak, read by its check; independent of applied.json.
enum class TweakState { kApplied, kNotApplied, kUnknown };

// "applied", "not_applied", "unknown".
std::string_view tweak_state_name(TweakState state);

struct DetectedTweak {
  std::string id;
  TweakState state = TweakState::kUnknown;
};

// Reads the state of the asked tweaks (all of the table, in table order, when `ids` is absent;
// otherwise the asked ids in their order, each once) with one PowerShell run for the whole set.
// An id that is not in the table fails the whole call with "unknown tweak: {id}" before anything
// runs. A check that fails, or a run that fails as a whole, answers unknown for its ids; nothing is
// written to the system or to applied.json. Blocks while PowerShell runs: call it from a worker.
// Callable from any thread; calls share nothing.
Result<std::vector<DetectedTweak>> detect_tweaks(
    const std::optional<std::vector<std::string>>& ids);
Result<std::vector<DetectedTweak>> detect_tweaks(const std::optional<std::vector<std::string>>& ids,
                                                 const ScriptRunner& run);

// The pieces of detect_tweaks, for tests and benchmarks.
//
// The one script that runs every entry's check in turn. Each check runs inside try/catch with
// $ErrorActionPreference 'Stop', so any error of a check ends only that check; its result is
// captured, never printed, and the script prints one line per entry of its own making:
// "{marker} {id} {state}". The marker is a fresh random word per run that no system value can
// know, so a value the system prints cannot pass for another entry's line.
std::string detection_script(const std::vector<const TweakEntry*>& entries,
                             std::string_view marker);

// Reads the script's output strictly: only whole lines of exactly "{marker} {id} {state}" for an
// asked id count; an id without such a line, or with two, is unknown.
std::vector<DetectedTweak> parse_detection_output(const std::vector<const TweakEntry*>& entries,
                                                  std::string_view marker, std::string_view output);

// A random word of 16 lower-case hex digits.
std::string detection_marker();

}  // namespace zyne::dedada
