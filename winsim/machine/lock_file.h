#pragma once

#include <filesystem>
#include <memory>

#include "platform/result.h"
#include "winsim/machine/unique_fd.h"

namespace winsim::detail {

// flock on <root>/.lock, held for the life of the object. Exclusive for changes, shared for reads.
class LockFile {
 public:
  enum class Mode { Shared, Exclusive };
  static zyne::Result<std::unique_ptr<LockFile>> acquire(const std::filesystem::path& path,
                                                         Mode mode);

 private:
  explicit LockFile(UniqueFd fd) : fd_(std::move(fd)) {}
  UniqueFd fd_;  // closing the descriptor releases the lock
};

}  // namespace winsim::detail
