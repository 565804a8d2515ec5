#pragma once

// What run_child and kept children share on Windows: the start of a child with exactly its three
// standard handles inherited, and the reading of its exit code.

#include <windows.h>

#include <string>

#include "platform/platform.h"
#include "platform/win32/handles.h"

namespace zyne::platform::win32 {

struct StartedChild {
  UniqueHandle process;
  UniqueHandle thread;
};

// Starts the program at `path` (resolve_program's answer) with `args`, no window, in start.folder
// with start.environment, and `input`, `output`, `error` (inheritable handles) as its standard
// handles: the only handles it inherits, whatever other threads open meanwhile.
Result<StartedChild> start_child(const std::wstring& path, const std::vector<std::string>& args,
                                 const ChildStart& start, HANDLE input, HANDLE output,
                                 HANDLE error);

// Waits for the process to exit and answers its exit code.
int wait_for_exit(HANDLE process);

}  // namespace zyne::platform::win32
