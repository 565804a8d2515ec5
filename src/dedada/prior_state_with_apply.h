#pragma once

// A single apply with its prior-state capture in one PowerShell run. The capture runs first in
// a scope of its own (`& { }`): its errors stay off standard error, a terminating error of it is
// caught, and its output (only when its last statement succeeded, as a run of its own would
// answer) is written ahead of the apply's on both streams, ended by a marker line. Then the apply
// script runs at the top level as it runs alone, with $LASTEXITCODE and $Error as a fresh
// process has them, so its output, error and exit code are what a separate run gives.

#include <optional>
#include <string>
#include <string_view>

#include "dedada/powershell_runner.h"
#include "dedada/tweak_table.h"
#include "platform/result.h"

namespace zyne::dedada {

std::string capture_then_apply_script(const TweakEntry& entry, std::string_view marker,
                                      std::string_view apply_script);

// What a run of capture_then_apply_script answered, told apart: the capture's output (nothing
// when its section is missing: the run did not start, or Constrained Language refused the
// writes) and the apply's answer as run_powershell would have given it alone.
struct CaptureAndApply {
  std::optional<std::string> capture;
  Result<std::string> apply;
};
CaptureAndApply split_capture_and_apply(std::string_view marker, const Result<std::string>& ran);

}  // namespace zyne::dedada
