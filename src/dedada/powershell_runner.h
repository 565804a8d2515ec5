#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "platform/result.h"

namespace zyne::dedada {

// Runs one script in a fresh hidden `powershell` process and blocks until it exits. Answers the
// trimmed standard output on exit code 0, otherwise the trimmed standard error (or a fixed text
// when that is blank), or "powershell start fout: ..." when the process cannot start.
// Callable from any thread; calls share nothing.
Result<std::string> run_powershell(std::string_view script);

// How run_powershell judges a PowerShell that has ended with `output`: exit code 0 answers the
// trimmed standard output, anything else the trimmed standard error or "onbekende fout bij
// uitvoeren", both read in the child console's code page. A flow's kept PowerShell answers each
// of its scripts by the same rule.
Result<std::string> powershell_answer(const platform::ChildOutput& output);

// The arguments every PowerShell child starts with, before the one that says what to run.
inline constexpr std::string_view kPowerShellArguments[] = {"-NoProfile", "-NonInteractive",
                                                            "-ExecutionPolicy", "Bypass"};

// run_powershell's answer for a failed run that wrote nothing to standard error.
inline constexpr std::string_view kUnknownRunFailureText = "onbekende fout bij uitvoeren";

// The characters that PowerShell takes for a single quote: the ASCII apostrophe and the
// typographic quotes U+2018 to U+201B, as UTF-8. Any of them ends a single-quoted literal, and
// any of them written twice stands for itself inside one.
inline constexpr std::string_view kPsSingleQuotes[] = {"'", "\xE2\x80\x98", "\xE2\x80\x99",
                                                       "\xE2\x80\x9A", "\xE2\x80\x9B"};

// Doubles every single quote of every kind above, so that `text` (UTF-8) can stand inside a
// single-quoted PowerShell literal. A path with O'Brien or O’Brien in it then stays one literal.
std::string escape_ps_single_quotes(std::string_view text);

// The shape of run_powershell, so that callers can be handed another runner in tests.
using ScriptRunner = std::function<Result<std::string>(std::string_view script)>;

}  // namespace zyne::dedada
