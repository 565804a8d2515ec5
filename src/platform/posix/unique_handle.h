#pragma once

// One owner type for every OS handle of the POSIX backend (file descriptors, directory streams):
// closed exactly once, on every path, by the release function named in its alias.

#include <dirent.h>
#include <unistd.h>

#include <utility>

namespace zyne::platform::posix {

template <typename T, auto Release, T Invalid>
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(T handle) : handle_(handle) {}
  ~UniqueHandle() { reset(); }
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) {
      reset(other.release());
    }
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  T get() const { return handle_; }
  bool valid() const { return handle_ != Invalid; }
  explicit operator bool() const { return valid(); }

  T release() { return std::exchange(handle_, Invalid); }
  void reset(T handle = Invalid) {
    T old = std::exchange(handle_, handle);
    if (old != Invalid) {
      Release(old);
    }
  }

 private:
  T handle_ = Invalid;
};

inline void close_fd(int fd) {
  ::close(fd);
}
inline void close_dir(DIR* dir) {
  ::closedir(dir);
}

using UniqueFd = UniqueHandle<int, close_fd, -1>;
using UniqueDir = UniqueHandle<DIR*, close_dir, nullptr>;

}  // namespace zyne::platform::posix
