#pragma once

// One hidden PowerShell kept running for a flow's scripts, so that the flow pays for one start
// instead of one a script. It is started as run_powershell starts its children, reading scripts
// from standard input (`-Command -`), two lines a script. The first runs the script through the
// fixed file run-script.ps1: as a script block created and invoked inside that file, so that the
// script's variables, preferences and errors die with it and an `exit N` in it ends only the file
// (then $LASTEXITCODE is N). The second writes an end line to each stream that carries a nonce
// fresh for the script, which no output of the script can forge: "<nonce> end <code>" on standard
// output, "<nonce> end" on standard error. What came before them is the script's output and
// error, judged by run_powershell's own rule (powershell_answer).
//
// Not safe for calls from two threads at once: flow_sessions.h hands one to one script at a time.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "dedada/powershell_runner.h"
#include "platform/platform.h"

namespace zyne::dedada {

// The text of run-script.ps1, written UTF-8 with a byte order mark (Windows PowerShell 5.1 reads
// a .ps1 without one in the ANSI code page). The script's text comes as base64 of its UTF-8, so
// no character of it can end the line or a quoted literal. The appended statement reads `$?`
// right after the script's last statement, in the block, where it still tells whether that
// statement failed; `$script:` there is this file's scope. Without an `exit` of the script's own,
// the file ends as a separate PowerShell would: 0 when the last statement succeeded, else 1.
inline constexpr std::string_view kRunScriptText =
    "param([string]$Encoded)\n"
    "$ok = $true\n"
    "& ([ScriptBlock]::Create([Text.Encoding]::UTF8.GetString([Convert]::FromBase64String("
    "$Encoded)) + \"`n\" + '$script:ok = $?'))\n"
    "if ($ok) { exit 0 } else { exit 1 }\n";

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The two lines (without the last line end) that run `script` through the file at `run_script`
// and then write the end lines of `nonce`. No `try` stands around the script: inside one, an error
// that ends only its statement in a separate run (`$null.Trim(); "after"`) would end the whole
// script. An error that escapes the script ends the first line as it ends a separate run, written
// by the console host, before the line records that it got to its end: the code is then 1.
std::string session_line(const std::filesystem::path& run_script, std::string_view script,
                         std::string_view nonce);

// The exit code an end line of `nonce` on standard output carries; nothing for another line.
std::optional<int> session_exit_code(std::string_view out_line, std::string_view nonce);

// What one script of a session came to.
struct SessionAnswer {
  Result<std::string> answer;  // as run_powershell answers
  bool alive = true;           // false: the process ended or never answered, and was ended
};

class PowerShellSession {
 public:
  // Starts PowerShell and sees that it runs a script through run-script.ps1 at `run_script` (an
  // empty script answers 0 and writes nothing): when that is refused (an execution policy set by
  // Group Policy outranks -ExecutionPolicy Bypass) or anything else answers, there is no session.
  // Each script may take `limit`.
  static Result<std::unique_ptr<PowerShellSession>> start(const std::filesystem::path& run_script,
                                                          std::chrono::milliseconds start_limit,
                                                          std::chrono::milliseconds limit);

  // Runs one script. When the process ends or no end line comes within the limit, the script
  // fails with a text that says so, and the session is dead (`alive` false): its owner drops it,
  // which ends the process.
  SessionAnswer run(std::string_view script);

 private:
  PowerShellSession(std::unique_ptr<platform::KeptChild> child, std::filesystem::path run_script,
                    std::chrono::milliseconds limit);
  SessionAnswer run_within(std::string_view script, std::chrono::milliseconds limit,
                           bool nothing_else_on_error);

  std::unique_ptr<platform::KeptChild> child_;
  std::filesystem::path run_script_;
  std::chrono::milliseconds limit_;
};

// The texts of a script that a session could not finish.
inline constexpr std::string_view kSessionEndedText = "PowerShell ended before the script finished";
std::string session_timed_out_text(std::chrono::milliseconds limit);

}  // namespace zyne::dedada
