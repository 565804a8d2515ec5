#include "detached_start.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "winsim/machine/unique_fd.h"

namespace winsim::pwsh {

namespace {

// Windows' wording for the causes Start-Process reports.
std::string describe(int error) {
  if (error == ENOENT || error == ENOTDIR) {
    return "The system cannot find the file specified.";
  }
  if (error == EACCES || error == EPERM) {
    return "Access is denied.";
  }
  return std::strerror(error);
}

[[noreturn]] void run_grandchild(const std::string& program, bool elevated, int report_fd) {
  const int null_fd = ::open("/dev/null", O_RDWR);
  if (null_fd >= 0) {
    ::dup2(null_fd, 0);
    ::dup2(null_fd, 1);
    ::dup2(null_fd, 2);
  }
  ::dup2(report_fd, 3);
  ::fcntl(3, F_SETFD, FD_CLOEXEC);
  // Nothing of this process (the machine's lock above all) may live on in the program.
  for (int fd = 4; fd < 1024; ++fd) {
    ::close(fd);
  }
  if (elevated) {
    ::setenv(kElevatedVariable, "1", 1);
  } else {
    ::unsetenv(kElevatedVariable);
  }
  char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
  ::execv(program.c_str(), argv);
  const int error = errno;
  [[maybe_unused]] auto written = ::write(3, &error, sizeof error);
  ::_exit(127);
}

}  // namespace

zyne::Result<void> start_detached(const std::string& program, bool elevated) {
  if (program.empty() || program.front() != '/') {
    return zyne::Error{describe(ENOENT)};
  }
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    return zyne::Error{describe(errno)};
  }
  detail::UniqueFd read_end(fds[0]);
  detail::UniqueFd write_end(fds[1]);
  const pid_t child = ::fork();
  if (child < 0) {
    return zyne::Error{describe(errno)};
  }
  if (child == 0) {
    ::setsid();
    const pid_t grandchild = ::fork();
    if (grandchild == 0) {
      run_grandchild(program, elevated, write_end.get());
    }
    ::_exit(grandchild < 0 ? 1 : 0);
  }
  write_end.reset();
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int error = 0;
  const auto got = ::read(read_end.get(), &error, sizeof error);
  if (got == static_cast<ssize_t>(sizeof error)) {
    return zyne::Error{describe(error)};
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return zyne::Error{describe(EAGAIN)};
  }
  return {};
}

}  // namespace winsim::pwsh
