#pragma once

// Sets an environment variable for one test and puts the old value back afterwards. Tests run one
// at a time on the main thread, so nothing reads the environment while it changes.

#include <cstdlib>
#include <optional>
#include <string>

namespace zyne::testing {

class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) {
      old_ = old;
    }
    set(value);
  }
  ~ScopedEnv() { set(old_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void set(const std::optional<std::string>& value) {
    if (value) {
      setenv(name_.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }

  std::string name_;
  std::optional<std::string> old_;
};

// PATH with `dir` in front of it.
inline std::string path_with(const std::string& dir) {
  const char* path = std::getenv("PATH");
  return path == nullptr ? dir : dir + ":" + path;
}

}  // namespace zyne::testing
