#pragma once

// What the program tells the user when it ends before its window is up: a plain sentence, the
// reason (the system's own text and code) and what the user can do. The desktop program shows it
// in a dialog; zyne-headless writes it to standard error.

#include <string>
#include <string_view>

#include "platform/elevation.h"

namespace zyne::host {

struct StartupFailure {
  std::string what;
  std::string reason;
  std::string advice;
};

// The three parts on lines of their own, for standard error.
std::string failure_text(const StartupFailure& failure);

// Writes failure_text to standard error at once, before any dialog that waits for the user.
void write_failure_text(const StartupFailure& failure);

// "Access is denied (error 5)"; codes beyond 16 bits are HRESULTs: "… (0x80070005)".
std::string system_reason(const platform::SystemFailure& failure);

// The runner's error says that powershell.exe itself could not be started (missing, or refused by
// AppLocker or a software restriction policy), not that a script failed.
bool is_powershell_start_failure(std::string_view runner_error);

StartupFailure powershell_cannot_start(std::string_view runner_error);

StartupFailure relaunch_failed(const platform::Relaunch& relaunch);

// WebView2Loader.dll could not be loaded from the program's folder. `from_zip`: the folder is
// where Explorer puts a program started from inside a zip (see looks_like_zip_extract).
StartupFailure loader_missing(const platform::SystemFailure& failure, bool from_zip);

StartupFailure webview2_cannot_start(const platform::SystemFailure& failure);

StartupFailure window_cannot_start(const platform::SystemFailure& failure);

// Explorer runs a program opened inside a zip from a folder of its own under the user's temporary
// folder, named after the zip ("…\Temp\Temp1_tools.zip\", a folder of the zip's own may follow),
// holding that one file only. Any such folder in the path counts: the elevated copy may run as
// another account, whose temporary folder is another. UTF-8, either separator, any letter case.
bool looks_like_zip_extract(std::string_view program_folder);

}  // namespace zyne::host
