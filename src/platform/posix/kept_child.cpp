// Kept children: posix_spawnp as run_child starts them, with our pipe ends non-blocking and
// poll() waiting on them against the time limit.

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "platform/line_wait.h"
#include "platform/platform.h"
#include "platform/posix/child_spawn.h"
#include "platform/posix/error_text.h"

namespace zyne::platform {
namespace {

using Clock = std::chrono::steady_clock;
using posix::error_text;
using posix::Pipe;
using posix::UniqueFd;

// How long a child whose standard input was closed has to end by itself before it is killed.
constexpr std::chrono::milliseconds kGraceToEnd{1000};
constexpr int kExitCheckMs = 200;

ChildError failed(ChildFault fault, std::string text) {
  return ChildError{std::move(text), fault};
}

bool make_non_blocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// poll()'s timeout for what is left of the time limit, at least 0.
int poll_timeout(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(std::min<long long>(left.count(), 1 << 30));
}

// Holds SIGPIPE back from this thread while it writes, so that a child that ended makes the write
// fail with EPIPE in every program, not only in those that ignore the signal; a SIGPIPE raised
// meanwhile is taken out again before the mask is put back.
class BrokenPipeHeld {
 public:
  BrokenPipeHeld() {
    sigset_t pipe_only;
    sigemptyset(&pipe_only);
    sigaddset(&pipe_only, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    was_pending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_only, &old_mask_);
  }
  ~BrokenPipeHeld() {
    sigset_t pending;
    sigpending(&pending);
    if (!was_pending_ && sigismember(&pending, SIGPIPE) == 1) {
      sigset_t pipe_only;
      sigemptyset(&pipe_only);
      sigaddset(&pipe_only, SIGPIPE);
      const timespec none{0, 0};
      sigtimedwait(&pipe_only, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &old_mask_, nullptr);
  }
  BrokenPipeHeld(const BrokenPipeHeld&) = delete;
  BrokenPipeHeld& operator=(const BrokenPipeHeld&) = delete;

 private:
  sigset_t old_mask_;
  bool was_pending_ = false;
};

class PosixKeptChild final : public LineReadingChild {
 public:
  PosixKeptChild(pid_t pid, UniqueFd input, UniqueFd output, UniqueFd error)
      : pid_(pid), input_(std::move(input)) {
    streams_[0].fd = std::move(output);
    streams_[1].fd = std::move(error);
    streams_[0].buffer = &out_buffer;
    streams_[1].buffer = &err_buffer;
  }

  ~PosixKeptChild() override {
    input_.reset();  // a child reading its input to the end now ends by itself
    const Clock::time_point deadline = Clock::now() + kGraceToEnd;
    while (!reaped() && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!reaped()) {
      ::kill(pid_, SIGKILL);
      static_cast<void>(posix::wait_for_exit(pid_));
    }
  }

  Result<void, ChildError> write_line(std::string_view line,
                                      std::chrono::milliseconds limit) override {
    std::string bytes(line);
    bytes += '\n';
    std::string_view left = bytes;
    const Clock::time_point deadline = Clock::now() + limit;
    const BrokenPipeHeld held;
    while (!left.empty()) {
      const ssize_t written = ::write(input_.get(), left.data(), left.size());
      if (written >= 0) {
        left.remove_prefix(static_cast<std::size_t>(written));
        continue;
      }
      if (errno == EPIPE) {
        return failed(ChildFault::kEnded, "the process ended");
      }
      if (errno != EAGAIN && errno != EINTR) {
        return failed(ChildFault::kOther, error_text(errno));
      }
      pollfd polled{input_.get(), POLLOUT, 0};
      if (Clock::now() >= deadline) {
        return failed(ChildFault::kTimedOut, "the process took no input in time");
      }
      ::poll(&polled, 1, poll_timeout(deadline));
    }
    return {};
  }

 private:
  struct Stream {
    UniqueFd fd;
    std::string* buffer = nullptr;  // the base's buffer of this stream
    bool ended = false;
  };

  // Waits for the streams still short of their line and reads what they have.
  Result<void, ChildError> read_more(const bool (&waiting)[2],
                                     Clock::time_point deadline) override {
    pollfd polled[2];
    for (int i = 0; i < 2; ++i) {
      if (waiting[i] && streams_[i].ended) {
        return failed(ChildFault::kEnded, "the process ended");
      }
      polled[i] = {waiting[i] ? streams_[i].fd.get() : -1, POLLIN, 0};
    }
    if (Clock::now() >= deadline) {
      return failed(ChildFault::kTimedOut, "no answer in time");
    }
    // In slices: a child that ended while a process it started holds its streams open gives no
    // end of file, so its end is looked for between the waits.
    const int ready = ::poll(polled, 2, std::min(poll_timeout(deadline), kExitCheckMs));
    if (ready < 0 && errno != EINTR) {
      return failed(ChildFault::kOther, error_text(errno));
    }
    if (ready == 0 && reaped()) {
      return failed(ChildFault::kEnded, "the process ended");
    }
    char buffer[65536];
    for (int i = 0; i < 2; ++i) {
      if (polled[i].fd < 0 || polled[i].revents == 0) {
        continue;
      }
      const ssize_t got = ::read(polled[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        streams_[i].buffer->append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        streams_[i].ended = true;
      }
    }
    return {};
  }

  bool reaped() {
    if (reaped_) {
      return true;
    }
    int status = 0;
    reaped_ = ::waitpid(pid_, &status, WNOHANG) == pid_;
    return reaped_;
  }

  pid_t pid_;
  bool reaped_ = false;
  UniqueFd input_;
  Stream streams_[2];
};

}  // namespace

Result<std::unique_ptr<KeptChild>> start_kept_child(const std::string& program,
                                                    const std::vector<std::string>& args,
                                                    const ChildStart& start) {
  Result<Pipe> in_pipe = posix::open_pipe();
  Result<Pipe> out_pipe = posix::open_pipe();
  Result<Pipe> err_pipe = posix::open_pipe();
  for (const Result<Pipe>* pipe : {&in_pipe, &out_pipe, &err_pipe}) {
    if (!*pipe) {
      return Error{pipe->error()};
    }
  }
  // Only our ends: the child's stay blocking, as a child expects of its standard streams.
  if (!make_non_blocking(in_pipe.value().write_end.get()) ||
      !make_non_blocking(out_pipe.value().read_end.get()) ||
      !make_non_blocking(err_pipe.value().read_end.get())) {
    return Error{error_text(errno)};
  }
  const Result<pid_t> pid =
      posix::spawn_child(program, args, start,
                         {in_pipe.value().read_end.get(), out_pipe.value().write_end.get(),
                          err_pipe.value().write_end.get()});
  if (!pid) {
    return Error{pid.error()};
  }
  return std::unique_ptr<KeptChild>(std::make_unique<PosixKeptChild>(
      pid.value(), std::move(in_pipe.value().write_end), std::move(out_pipe.value().read_end),
      std::move(err_pipe.value().read_end)));
}

}  // namespace zyne::platform
