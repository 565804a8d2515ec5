#pragma once

// One owner type for every handle the program holds: file descriptors, directory streams, Win32
// HANDLEs and HKEYs, GLib objects. The handle is released exactly once, on every path, by the
// function named in the owner's alias.

#include <utility>

namespace zyne {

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

}  // namespace zyne
