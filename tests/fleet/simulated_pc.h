#pragma once

// A fresh simulated PC per test: the stand-in `powershell` first on PATH, the machine and the
// roaming folder (applied.json) in a temporary folder of the test's own.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runner/scoped_env.h"

namespace zyne::fleet {

class SimulatedPc : public ::testing::Test {
 protected:
  SimulatedPc();
  ~SimulatedPc() override;

  std::filesystem::path applied_file() const {
    return root_ / "config" / "ZYNE Zazevi" / "applied.json";
  }
  // Writes a file of the test's own folder and answers its path.
  std::filesystem::path write_file(const std::string& name, const std::string& text) const;
  // Runs a script on the simulated PC behind the program's back; answers its output.
  static std::string powershell(const std::string& script);
  // Runs the simulated PC's own tool (`winsim reg get …`, `winsim set …`); answers its output.
  static std::string winsim(const std::vector<std::string>& args);

  std::filesystem::path root_;

 private:
  testing::ScopedEnv path_;
  testing::ScopedEnv machine_;
  testing::ScopedEnv roaming_;
  testing::ScopedEnv journal_;  // the machine's folder, of this PC's own
  testing::ScopedEnv local_system_{"ZYNE_AS_LOCAL_SYSTEM", std::nullopt};
};

}  // namespace zyne::fleet
