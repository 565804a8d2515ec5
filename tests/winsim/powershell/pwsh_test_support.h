#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "winsim/machine/machine.h"

namespace winsim::pwsh_test {

// A fresh simulated PC in its own temporary folder, removed at the end.
class MachineFolder {
 public:
  MachineFolder();
  ~MachineFolder();
  MachineFolder(const MachineFolder&) = delete;
  MachineFolder& operator=(const MachineFolder&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::unique_ptr<const Machine> load() const;

 private:
  std::filesystem::path root_;
};

// Edits the stored machine in one transaction, as a script run would, and commits it.
void change_machine(const MachineFolder& folder, const std::function<void(Machine&)>& change);

// Points WINSIM_ROOT at a machine and puts the built `powershell` first on PATH for the
// scope, so the real runner finds the stand-in; restores both afterwards.
class StandInEnvironment {
 public:
  explicit StandInEnvironment(const std::filesystem::path& root);
  ~StandInEnvironment();
  StandInEnvironment(const StandInEnvironment&) = delete;
  StandInEnvironment& operator=(const StandInEnvironment&) = delete;

 private:
  std::string old_path_;
  std::string old_root_;
  bool had_root_ = false;
};

// Every registry value as "HKLM\\Path\\To\\Key:Name" (stored case) -> "TYPE data".
std::map<std::string, std::string> registry_values(const Machine& machine);

struct ProgramRun {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Runs the built `powershell` with these arguments and extra environment ("NAME=value").
ProgramRun run_program(const std::vector<std::string>& arguments,
                       const std::vector<std::string>& environment = {});
// The same for any program (a path), with standard input on /dev/null.
ProgramRun run_any_program(const std::string& program, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment = {});
// The same with standard input read from `input` (its whole text), or from a file.
ProgramRun run_program_with_input(const std::string& program,
                                  const std::vector<std::string>& arguments,
                                  const std::string& input,
                                  const std::vector<std::string>& environment = {});
ProgramRun run_program_reading(const std::string& program,
                               const std::vector<std::string>& arguments,
                               const std::string& input_file,
                               const std::vector<std::string>& environment = {});
ProgramRun run_script_program(const std::string& script,
                              const std::vector<std::string>& environment = {});

std::string powershell_binary();

}  // namespace winsim::pwsh_test
