#include "dedada/store_lock.h"

#include <string>

namespace zyne::dedada {

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// How long a change waits for another program to let go of the lock file: a scanner holds a file
// for a few milliseconds, and a change runs on a worker.
constexpr milliseconds kChangeWait{1000};

std::mutex& store_mutex() {
  static std::mutex mutex;
  return mutex;
}

platform::FileResult<std::unique_ptr<platform::FileLock>> lock_store_file(const fs::path& folder,
                                                                          milliseconds wait) {
  return wait_out(
      wait, [&] { return platform::lock_file(folder / "applied.json.lock"); },
      [](const auto& locked) {
        return !locked && locked.failure().fault == platform::FileFault::kBusy;
      });
}

}  // namespace

Result<StoreLock> lock_store_for_change(const fs::path& folder) {
  StoreLock lock{std::unique_lock<std::mutex>(store_mutex()), nullptr};
  auto locked = lock_store_file(folder, kChangeWait);
  if (!locked) {
    switch (locked.failure().fault) {
      case platform::FileFault::kBusy:
        return Error{"applied.json.lock is in use by another program"};
      case platform::FileFault::kLink:
        return Error{
            "applied.json.lock is a junction or symbolic link; nothing is written through it"};
      default:
        return Error{"cannot lock applied.json: " + locked.error()};
    }
  }
  lock.process_lock = std::move(locked).value();
  return lock;
}

StoreLock lock_store_for_read(const fs::path& folder) {
  StoreLock lock{std::unique_lock<std::mutex>(store_mutex()), nullptr};
  auto locked = lock_store_file(folder, milliseconds(0));
  if (locked) {
    lock.process_lock = std::move(locked).value();
  }
  return lock;
}

}  // namespace zyne::dedada
