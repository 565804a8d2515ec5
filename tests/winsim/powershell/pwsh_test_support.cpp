#include "pwsh_test_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "winsim/machine/store.h"

extern char** environ;

namespace winsim::pwsh_test {

namespace fs = std::filesystem;

std::string powershell_binary() {
  return POWERSHELL_BINARY;
}

MachineFolder::MachineFolder() {
  std::string pattern = (fs::temp_directory_path() / "winsim-pwsh-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp failed");
  }
  root_ = pattern;
  auto created = init_machine(root_);
  if (!created.ok()) {
    throw std::runtime_error(created.error());
  }
}

MachineFolder::~MachineFolder() {
  std::error_code ignored;
  fs::remove_all(root_, ignored);
  fs::remove(root_.string() + ".out", ignored);
  fs::remove(root_.string() + ".err", ignored);
}

std::unique_ptr<const Machine> MachineFolder::load() const {
  auto machine = load_machine(root_, false);
  if (!machine.ok()) {
    throw std::runtime_error(machine.error());
  }
  return std::move(machine.value());
}

void change_machine(const MachineFolder& folder, const std::function<void(Machine&)>& change) {
  auto transaction = Transaction::open(folder.root());
  ASSERT_TRUE(transaction.ok()) << transaction.error();
  change(transaction.value().machine());
  ASSERT_TRUE(transaction.value().commit().ok());
}

StandInEnvironment::StandInEnvironment(const fs::path& root) {
  const char* path = std::getenv("PATH");
  old_path_ = path != nullptr ? path : "";
  const char* old_root = std::getenv("WINSIM_ROOT");
  had_root_ = old_root != nullptr;
  old_root_ = had_root_ ? old_root : "";
  const std::string bin = fs::path(powershell_binary()).parent_path().string();
  ::setenv("PATH", (bin + ":" + old_path_).c_str(), 1);
  ::setenv("WINSIM_ROOT", root.c_str(), 1);
}

StandInEnvironment::~StandInEnvironment() {
  ::setenv("PATH", old_path_.c_str(), 1);
  if (had_root_) {
    ::setenv("WINSIM_ROOT", old_root_.c_str(), 1);
  } else {
    ::unsetenv("WINSIM_ROOT");
  }
}

namespace {

void collect(const RegistryKey& key, const std::string& path,
             std::map<std::string, std::string>& out) {
  for (const auto& value : key.values) {
    out[path + ":" + value.name] = std::string(type_name(value.type)) + " " + value.data_text();
  }
  for (const auto& subkey : key.subkeys) {
    collect(subkey, path + "\\" + subkey.name, out);
  }
}

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::map<std::string, std::string> registry_values(const Machine& machine) {
  std::map<std::string, std::string> out;
  collect(machine.registry.hive_root(Hive::LocalMachine), "HKLM", out);
  collect(machine.registry.hive_root(Hive::CurrentUser), "HKCU", out);
  return out;
}

ProgramRun run_program(const std::vector<std::string>& arguments,
                       const std::vector<std::string>& environment) {
  return run_any_program(powershell_binary(), arguments, environment);
}

ProgramRun run_any_program(const std::string& program, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment) {
  return run_program_reading(program, arguments, "/dev/null", environment);
}

ProgramRun run_program_with_input(const std::string& program,
                                  const std::vector<std::string>& arguments,
                                  const std::string& input,
                                  const std::vector<std::string>& environment) {
  const std::string in_file =
      (fs::temp_directory_path() / ("pwsh-run-" + std::to_string(::getpid()) + ".in")).string();
  std::ofstream(in_file, std::ios::binary) << input;
  ProgramRun run = run_program_reading(program, arguments, in_file, environment);
  fs::remove(in_file);
  return run;
}

ProgramRun run_program_reading(const std::string& program,
                               const std::vector<std::string>& arguments,
                               const std::string& input_file,
                               const std::vector<std::string>& environment) {
  const fs::path base = fs::temp_directory_path() / ("pwsh-run-" + std::to_string(::getpid()));
  const std::string out_file = base.string() + ".out";
  const std::string err_file = base.string() + ".err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input_file.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  std::vector<std::string> args = {program};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& arg : args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  std::vector<std::string> env_text;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    env_text.emplace_back(*entry);
  }
  for (const auto& extra : environment) {
    env_text.push_back(extra);
  }
  std::vector<char*> envp;
  for (auto& entry : env_text) {
    envp.push_back(entry.data());
  }
  envp.push_back(nullptr);
  pid_t pid = 0;
  ProgramRun run;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  run.out = slurp(out_file);
  run.err = slurp(err_file);
  fs::remove(out_file);
  fs::remove(err_file);
  return run;
}

ProgramRun run_script_program(const std::string& script,
                              const std::vector<std::string>& environment) {
  return run_program(
      {"-NoProfile", "-NonInteractive", "-ExecutionPolicy", "Bypass", "-Command", script},
      environment);
}

}  // namespace winsim::pwsh_test
