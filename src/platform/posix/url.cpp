#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/platform.h"
#include "platform/posix/spawn_options.h"

namespace zyne::platform {

// xdg-open hands the address to the desktop's default handler and may itself live a while (some
// handlers keep it waiting), so it is not waited for here; a detached thread reaps it so that it
// never lingers as a zombie.
void open_url(const std::string& url) {
  posix::SpawnFileActions actions;
  posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(actions.get(), STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(actions.get(), STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix::SpawnAttributes attributes;
  char program[] = "xdg-open";
  char* argv[] = {program, const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program, actions.get(), attributes.get(), argv, environ) != 0) {
    return;
  }
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace zyne::platform
