#include "dedada/tweak_detection.h"

#include <algorithm>
#include <iterator>
#include <random>

#include "dedada/marker_lines.h"

namespace zyne::dedada {

namespace {

constexpr std::string_view kStateNames[] = {"applied", "not_applied", "unknown"};

// The asked entries: the whole table, or each asked id once, in the order first asked.
Result<std::vector<const TweakEntry*>> asked_entries(
    const std::optional<std::vector<std::string>>& ids) {
  std::vector<const TweakEntry*> entries;
  if (!ids) {
    for (const TweakEntry& entry : tweak_table()) {
      entries.push_back(&entry);
    }
    return entries;
  }
  for (const std::string& id : *ids) {
    const TweakEntry* known = find_tweak(id);
    if (known == nullptr) {
      return Error{"unknown tweak: " + id};
    }
    if (std::find(entries.begin(), entries.end(), known) == entries.end()) {
      entries.push_back(known);
    }
  }
  return entries;
}

std::optional<TweakState> state_named(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kStateNames); ++i) {
    if (kStateNames[i] == name) {
      return static_cast<TweakState>(i);
    }
  }
  return std::nullopt;
}

// One check in its frame: errors end only this check, and the check's output is captured in
// $zr and judged, so the line printed for the entry is always the script's own. A lone boolean
// picks its state from $zn by index ($false is 0, $true is 1): one statement where a nested
// if/else stood, a quarter less for PowerShell to parse and run in each of the frames.
std::string framed_check(const TweakEntry& entry) {
  std::string text = "$zs='unknown'; try { $zr=@(";
  text += entry.scripts.check;
  text += "); if ($zr.Count -eq 1 -and $zr[0] -is [bool]) { $zs=$zn[$zr[0]] } } catch { }; \"$zm ";
  text += entry.id;
  text += " $zs\"";
  return text;
}

}  // namespace

std::string_view tweak_state_name(TweakState state) {
  return kStateNames[static_cast<std::size_t>(state)];
}

std::string detection_marker() {
  std::random_device device;
  std::uniform_int_distribution<unsigned> digit(0, 15);
  std::string marker;
  for (int i = 0; i < 16; ++i) {
    marker.push_back("0123456789abcdef"[digit(device)]);
  }
  return marker;
}

std::string detection_script(const std::vector<const TweakEntry*>& entries,
                             std::string_view marker) {
  std::string script = "$ErrorActionPreference='Stop'; $zm='";
  script += marker;
  script += "'; $zn='not_applied','applied'";
  for (const TweakEntry* entry : entries) {
    script += "; ";
    script += framed_check(*entry);
  }
  return script;
}

std::vector<DetectedTweak> parse_detection_output(const std::vector<const TweakEntry*>& entries,
                                                  std::string_view marker,
                                                  std::string_view output) {
  std::vector<DetectedTweak> detected;
  std::vector<int> lines_seen(entries.size(), 0);
  for (const TweakEntry* entry : entries) {
    detected.push_back({entry->id, TweakState::kUnknown});
  }
  for (const std::string_view line : marker_lines(output, marker)) {
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos) {
      continue;
    }
    const std::string_view id = line.substr(0, space);
    const std::optional<TweakState> state = state_named(line.substr(space + 1));
    const auto at = std::find_if(detected.begin(), detected.end(),
                                 [&](const DetectedTweak& d) { return d.id == id; });
    if (!state || at == detected.end()) {
      continue;
    }
    const auto index = static_cast<std::size_t>(at - detected.begin());
    // A second line for one id means something other than the script printed one of them.
    at->state = ++lines_seen[index] == 1 ? *state : TweakState::kUnknown;
  }
  return detected;
}

Result<std::vector<DetectedTweak>> detect_tweaks(const std::optional<std::vector<std::string>>& ids,
                                                 const ScriptRunner& run) {
  Result<std::vector<const TweakEntry*>> entries = asked_entries(ids);
  if (!entries) {
    return Error{entries.error()};
  }
  if (entries.value().empty()) {
    return std::vector<DetectedTweak>{};
  }
  const std::string marker = detection_marker();
  const Result<std::string> output = run(detection_script(entries.value(), marker));
  // A run that fails as a whole has read nothing: every asked id stays unknown.
  return parse_detection_output(entries.value(), marker, output ? output.value() : "");
}

Result<std::vector<DetectedTweak>> detect_tweaks(
    const std::optional<std::vector<std::string>>& ids) {
  return detect_tweaks(ids, run_powershell);
}

}  // namespace zyne::dedada
