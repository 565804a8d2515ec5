#pragma once

#include <unistd.h>

#include "platform/unique_handle.h"

namespace winsim::detail {

inline void close_fd(int fd) {
  ::close(fd);
}

// Owns one file descriptor and closes it exactly once, on every path.
using UniqueFd = zyne::UniqueHandle<int, close_fd, -1>;

}  // namespace winsim::detail
