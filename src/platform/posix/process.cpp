// Child processes: posix_spawnp with the pipes read together through poll().

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/child_environment.h"
#include "platform/platform.h"
#include "platform/posix/child_spawn.h"
#include "platform/posix/error_text.h"
#include "platform/posix/unique_handle.h"

namespace zyne::platform {
namespace {

using posix::error_text;
using posix::open_pipe;
using posix::Pipe;
using posix::UniqueFd;

// Reads both pipes to their ends at the same time: whichever has data is drained first, so a
// child writing a lot to one stream never blocks while we wait on the other.
Result<void> drain(UniqueFd& out_pipe, UniqueFd& err_pipe, std::string& out, std::string& err) {
  UniqueFd* pipes[2] = {&out_pipe, &err_pipe};
  std::string* sinks[2] = {&out, &err};
  pollfd polled[2] = {{out_pipe.get(), POLLIN, 0}, {err_pipe.get(), POLLIN, 0}};
  int open_count = 2;
  char buffer[65536];
  while (open_count > 0) {
    if (poll(polled, 2, -1) < 0) {
      if (errno == EINTR) {
        continue;
      }
      return Error{error_text(errno)};
    }
    for (int i = 0; i < 2; ++i) {
      if (polled[i].fd < 0 || polled[i].revents == 0) {
        continue;
      }
      const ssize_t got = read(polled[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        pipes[i]->reset();
        polled[i].fd = -1;  // poll() skips negative descriptors
        --open_count;
      }
    }
  }
  return {};
}

}  // namespace

ChildStart powershell_child_start() {
  EnvironmentBlock inherited;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    inherited.emplace_back(*variable);
  }
  return ChildStart{posix_powershell_environment(inherited), std::string(kPosixChildFolder)};
}

Result<ChildOutput> run_child(const std::string& program, const std::vector<std::string>& args,
                              const ChildStart& start) {
  Result<Pipe> out_pipe = open_pipe();
  if (!out_pipe) {
    return Error{out_pipe.error()};
  }
  Result<Pipe> err_pipe = open_pipe();
  if (!err_pipe) {
    return Error{err_pipe.error()};
  }

  const Result<pid_t> pid =
      posix::spawn_child(program, args, start,
                         {-1, out_pipe.value().write_end.get(), err_pipe.value().write_end.get()});
  if (!pid) {
    return Error{pid.error()};
  }
  // Only the child may hold the write ends now, so its exit is our end of input.
  out_pipe.value().write_end.reset();
  err_pipe.value().write_end.reset();

  ChildOutput output;
  Result<void> drained =
      drain(out_pipe.value().read_end, err_pipe.value().read_end, output.out, output.err);
  out_pipe.value().read_end.reset();
  err_pipe.value().read_end.reset();
  output.exit_code = posix::wait_for_exit(pid.value());
  if (!drained) {
    return Error{drained.error()};
  }
  return output;
}

// PowerShell 7 on Linux writes UTF-8 whatever the locale ([Console]::OutputEncoding is UTF-8
// there), and the stand-in does the same.
unsigned child_console_code_page() {
  return 65001;
}

}  // namespace zyne::platform
