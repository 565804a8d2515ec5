#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include "platform/link_opening.h"
#include "platform/platform.h"
#include "platform/posix/spawn_options.h"

namespace zyne::platform {
namespace {

// xdg-open hands the address to the desktop's default handler and may itself live a while (some
// handlers keep it waiting), so it is not waited for here; a detached thread reaps it so that it
// never lingers as a zombie.
bool start_xdg_open(std::string_view url) {
  posix::SpawnFileActions actions;
  posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(actions.get(), STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(actions.get(), STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix::SpawnAttributes attributes;
  char program[] = "xdg-open";
  std::string address(url);
  char* argv[] = {program, address.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program, actions.get(), attributes.get(), argv, environ) != 0) {
    return false;
  }
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace

LinkOpening open_link(const std::string& url) {
  // No desktop shell to hand a link to here, and no elevation to escape from: xdg-open asks the
  // desktop's default handler, started with this program's rights, which are the user's.
  return open_link_through(
      url, LinkOpeners{[](std::string_view) { return DesktopShellAnswer::kUnreachable; },
                       start_xdg_open});
}

// open_link never waits here (xdg-open is reaped on a thread of its own).
void open_url(const std::string& url) {
  open_link(url);
}

}  // namespace zyne::platform
