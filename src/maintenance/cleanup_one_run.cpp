// All the chosen cleanup actions in one PowerShell run: each measurement and each action script in
// the order run_cleanup takes them, each in its own `try` so that an error ends only that step,
// and after each step a line of the run's own making, "{marker} {step}" (with the measurement's
// success after it), so that the output is cut into steps that no printed value can shift. A
// measurement's output is read exactly as its own run's would be: trimmed and parsed strictly,
// and 0 when the step failed, as a separate run ends with a non-zero exit code when its last
// statement fails ($? false: about_PowerShell_exe, -Command) or a terminating error ends it.
// The steps share one scope: the action and size scripts are fixed texts that set no variable,
// preference or location for a later step to find.

#include <limits>
#include <string>
#include <vector>

#include "dedada/language_mode.h"
#include "dedada/marker_lines.h"
#include "dedada/tweak_detection.h"
#include "dedada/utf8_text.h"
#include "maintenance/cleanup.h"
#include "maintenance/cleanup_table.h"
#include "maintenance/strict_number.h"

namespace zyne::maintenance {

namespace {

// One step of the run: a measurement of `folder` for the action at `action`, or its script.
struct Step {
  std::size_t action = 0;
  std::string_view folder;  // empty: the action's script
};

std::vector<Step> steps_of(const std::vector<const CleanupAction*>& actions) {
  std::vector<Step> steps;
  for (std::size_t a = 0; a < actions.size(); ++a) {
    for (std::string_view folder : actions[a]->measured_folders) {
      steps.push_back({a, folder});
    }
    steps.push_back({a, {}});
  }
  return steps;
}

std::string one_run_script(const std::vector<const CleanupAction*>& actions,
                           const std::vector<Step>& steps, std::string_view marker) {
  std::string script = "$zm='";
  script += marker;
  script += "'";
  for (std::size_t k = 0; k < steps.size(); ++k) {
    const std::string number = std::to_string(k);
    if (steps[k].folder.empty()) {
      script += "; try { ";
      script += actions[steps[k].action]->script;
      script += " } catch { }; \"$zm " + number + "\"";
    } else {
      script += "; $zs=$false; try { ";
      script += folder_size_script(steps[k].folder);
      script += "; $zs=$? } catch { $zs=$false }; \"$zm " + number + " $zs\"";
    }
  }
  return script;
}

// Per step, what it printed (trimmed) when it answered success; nothing otherwise.
std::vector<std::optional<std::string>> step_outputs(std::string_view output,
                                                     std::string_view marker, std::size_t count) {
  std::vector<std::optional<std::string>> printed(count);
  std::vector<bool> seen(count, false);
  std::string segment;
  while (!output.empty()) {
    const std::size_t end = std::min(output.find('\n'), output.size());
    const std::string_view line = output.substr(0, end + (end < output.size() ? 1 : 0));
    output.remove_prefix(line.size());
    const std::vector<std::string_view> mark = dedada::marker_lines(line, marker);
    if (mark.empty()) {
      segment += line;
      continue;
    }
    const std::string_view step = mark.front().substr(0, mark.front().find(' '));
    const std::string_view status =
        step.size() < mark.front().size() ? mark.front().substr(step.size() + 1) : "";
    const std::uint64_t k = parse_u64_or_zero(step);
    if (std::to_string(k) == step && k < count && !seen[k]) {
      seen[k] = true;
      if (status == "True") {
        printed[k] = std::string(dedada::trim_white_space(segment));
      }
    }
    segment.clear();
  }
  return printed;
}

}  // namespace

CleanupResult run_cleanup_in_one_run(const std::vector<std::string>& ids,
                                     const dedada::ScriptRunner& run) {
  const std::vector<const CleanupAction*> actions = known_cleanup_actions(ids);
  CleanupResult result;
  if (actions.empty()) {
    return result;
  }
  const std::vector<Step> steps = steps_of(actions);
  const std::string marker = dedada::detection_marker();
  const Result<std::string> output = run(one_run_script(actions, steps, marker));
  // Under Constrained Language the measurement's [math]::Round is refused, and with it the whole
  // run before anything ran: step by step, the actions still run and only their sizes count 0.
  if (!output && output.error().starts_with(dedada::kConstrainedLanguageText)) {
    return run_cleanup(ids, run);
  }
  // A run that fails as a whole measured nothing that can be trusted.
  const std::vector<std::optional<std::string>> printed =
      step_outputs(output ? output.value() : std::string(), marker, steps.size());
  for (std::size_t k = 0; k < steps.size(); ++k) {
    if (!steps[k].folder.empty() && printed[k]) {
      result.freed_mb = add_saturating(result.freed_mb, parse_u64_or_zero(*printed[k]));
    }
  }
  return result;
}

}  // namespace zyne::maintenance
