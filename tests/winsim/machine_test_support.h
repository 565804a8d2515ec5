#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace winsim::test {

// A fresh folder under the system temp folder, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct RunResult {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Runs the real `winsim` binary with WINSIM_ROOT set to `root`.
RunResult run_winsim(const std::filesystem::path& root, const std::vector<std::string>& args);

}  // namespace winsim::test
