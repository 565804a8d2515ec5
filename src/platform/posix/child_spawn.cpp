#include "platform/posix/child_spawn.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/error_text.h"
#include "platform/posix/spawn_options.h"

namespace zyne::platform::posix {
namespace {

std::string describe_start_failure(int errnum) {
  return errnum == ENOENT ? "program not found" : error_text(errnum);
}

std::vector<char*> make_argv(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) {
    argv.push_back(const_cast<char*>(arg.c_str()));
  }
  argv.push_back(nullptr);
  return argv;
}

std::vector<char*> make_envp(const std::vector<std::string>& environment) {
  std::vector<char*> envp;
  envp.reserve(environment.size() + 1);
  for (const std::string& variable : environment) {
    envp.push_back(const_cast<char*>(variable.c_str()));
  }
  envp.push_back(nullptr);
  return envp;
}

}  // namespace

Result<Pipe> open_pipe() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    return Error{error_text(errno)};
  }
  return Pipe{UniqueFd(fds[0]), UniqueFd(fds[1])};
}

Result<pid_t> spawn_child(const std::string& program, const std::vector<std::string>& args,
                          const ChildStart& start, const ChildFds& fds) {
  SpawnFileActions actions;
  if (fds.input < 0) {
    posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  } else {
    posix_spawn_file_actions_adddup2(actions.get(), fds.input, STDIN_FILENO);
  }
  posix_spawn_file_actions_adddup2(actions.get(), fds.output, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(actions.get(), fds.error, STDERR_FILENO);
  if (!start.folder.empty()) {
    posix_spawn_file_actions_addchdir_np(actions.get(), start.folder.c_str());
  }
  SpawnAttributes attributes;

  std::vector<char*> argv = make_argv(program, args);
  std::vector<char*> envp =
      start.environment ? make_envp(*start.environment) : std::vector<char*>();
  pid_t pid = 0;
  // posix_spawnp searches this process's PATH, whatever the child's environment says.
  const int spawn_error = posix_spawnp(&pid, program.c_str(), actions.get(), attributes.get(),
                                       argv.data(), start.environment ? envp.data() : environ);
  if (spawn_error != 0) {
    return Error{describe_start_failure(spawn_error)};
  }
  return pid;
}

int wait_for_exit(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      return -1;
    }
  }
  if (WIFEXITED(status)) {
    return WEXITSTATUS(status);
  }
  // Killed by a signal: the shells' convention, so that it can never read as success.
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

}  // namespace zyne::platform::posix
