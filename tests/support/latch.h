#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace zyne::testing {

// A single-use meeting point for test threads. std::latch is not used because the libstdc++ that
// mingw-w64 ships (GCC 12) can miss a wake-up in its atomic waits and leave both threads asleep
// for good; a mutex and condition variable cannot.
class Latch {
 public:
  explicit Latch(std::size_t count) : remaining_(count) {}
  Latch(const Latch&) = delete;
  Latch& operator=(const Latch&) = delete;

  void arrive_and_wait() {
    std::unique_lock lock(mutex_);
    if (remaining_ > 0 && --remaining_ == 0) {
      all_arrived_.notify_all();
      return;
    }
    all_arrived_.wait(lock, [this] { return remaining_ == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable all_arrived_;
  std::size_t remaining_;
};

}  // namespace zyne::testing
