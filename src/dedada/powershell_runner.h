#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace zyne::dedada {

// Runs one script in a fresh hidden `powershell` process and blocks until it exits. Answers the
// trimmed standard output on exit code 0, otherwise the trimmed standard error (or a fixed text
// when that is blank), or "powershell start fout: ..." when the process cannot start.
// Callable from any thread; calls share nothing.
Result<std::string> run_powershell(std::string_view script);

// Doubles every single quote so that `text` can stand inside a single-quoted PowerShell literal.
std::string escape_ps_single_quotes(std::string_view text);

// The shape of run_powershell, so that callers can be handed another runner in tests.
using ScriptRunner = std::function<Result<std::string>(std::string_view script)>;

}  // namespace zyne::dedada
