#pragma once

// Sets an environment variable for one test and puts the old value back afterwards. Tests run one
// at a time on the main thread, so nothing reads the environment while it changes.

#include <cstdlib>
#include <optional>
#include <string>

namespace zyne::testing {

// setenv/unsetenv, or the C runtime's _putenv_s on Windows (where an empty value removes it).
inline bool set_env(const std::string& name, const std::optional<std::string>& value) {
#ifdef _WIN32
  return _putenv_s(name.c_str(), value ? value->c_str() : "") == 0;
#else
  return value ? setenv(name.c_str(), value->c_str(), 1) == 0 : unsetenv(name.c_str()) == 0;
#endif
}

class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) {
      old_ = old;
    }
    set_env(name_, value);
  }
  ~ScopedEnv() { set_env(name_, old_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// The separator of PATH's folders.
#ifdef _WIN32
inline constexpr char kPathSeparator = ';';
#else
inline constexpr char kPathSeparator = ':';
#endif

// PATH with `dir` in front of it.
inline std::string path_with(const std::string& dir) {
  const char* path = std::getenv("PATH");
  return path == nullptr ? dir : dir + kPathSeparator + path;
}

}  // namespace zyne::testing
