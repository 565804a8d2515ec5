#pragma once

// What run_child and kept children share on POSIX: their pipes, their start and their reaping.

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/unique_handle.h"

namespace zyne::platform::posix {

struct Pipe {
  UniqueFd read_end;
  UniqueFd write_end;
};

// O_CLOEXEC from the start, so a child started by another thread at the same moment never
// inherits our pipe ends and holds them open.
Result<Pipe> open_pipe();

// The child's three standard streams: `input` -1 reads from /dev/null.
struct ChildFds {
  int input = -1;
  int output = -1;
  int error = -1;
};

// Starts `program` (a PATH search of this process's PATH) with its standard streams on `fds`,
// in start.folder with start.environment. Answers its process id.
Result<pid_t> spawn_child(const std::string& program, const std::vector<std::string>& args,
                          const ChildStart& start, const ChildFds& fds);

// Waits for the child to exit and answers its exit code (128 + the signal when killed).
int wait_for_exit(pid_t pid);

}  // namespace zyne::platform::posix
