#pragma once

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "platform/unique_handle.h"

namespace winsim::detail {

inline void close_fd(int fd) {
  ::close(fd);
}

// Owns one file descriptor and closes it exactly once, on every path.
using UniqueFd = zyne::UniqueHandle<int, close_fd, -1>;

// open() flags for a descriptor that no child process takes along and that writes bytes as they
// are (Windows' C runtime would otherwise turn LF into CR LF).
#ifdef _WIN32
inline constexpr int kPrivateBinary = _O_NOINHERIT | _O_BINARY;
#else
inline constexpr int kPrivateBinary = O_CLOEXEC;
#endif

}  // namespace winsim::detail
