#pragma once

// The reports of check and apply: JSON for the configuration tool on standard output, a few lines
// for people on standard error.

#include <string>

#include "fleet/profile_check.h"

namespace zyne::fleet {

// {"compliant":bool,"tweaks":[{"id","wanted","found"[,"why"]}...]}; "found" is "applied",
// "not_applied", "unknown" or "skipped", and "why" says why for the last two.
std::string check_report_json(const CheckReport& report);

// {"compliant":bool,"dry_run":bool,"restore_point":"...","changed":[ids],"unchanged":[ids],
//  "would_change":[ids],"failed":[{"id","why"}],"skipped":[{"id","why"}],
//  "tweaks":[{"id","wanted","found","outcome"[,"why"]}...]}; "found" is what the check found
// before any change.
std::string apply_report_json(const ApplyReport& report);

// One line per tweak that is not as wanted, then a summary line; each line ends with LF.
std::string check_report_text(const CheckReport& report);
std::string apply_report_text(const ApplyReport& report);

}  // namespace zyne::fleet
