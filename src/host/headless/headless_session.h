#pragma once

#include <functional>
#include <istream>
#include <memory>
#include <string_view>

#include "host/bridge/command_bridge.h"

namespace zyne::host::headless {

// Runs the command bridge over a stream of request lines: each line is dispatched at once, and
// each answer is handed to `write_line` (one line, without its line feed) as soon as its command
// finishes, so answers may come out of order. Calls of write_line never overlap. At the end of
// input it waits for every running command, then returns.
// Threads: call from one thread; write_line runs on that thread or on the bridge's workers.
void run_session(std::istream& input, const std::function<void(std::string_view)>& write_line,
                 std::shared_ptr<const CommandTable> table, std::size_t workers);

}  // namespace zyne::host::headless
