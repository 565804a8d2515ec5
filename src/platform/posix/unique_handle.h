#pragma once

// The POSIX backend's handle owners.

#include <dirent.h>
#include <unistd.h>

#include "platform/unique_handle.h"

namespace zyne::platform::posix {

inline void close_fd(int fd) {
  ::close(fd);
}
inline void close_dir(DIR* dir) {
  ::closedir(dir);
}

using UniqueFd = UniqueHandle<int, close_fd, -1>;
using UniqueDir = UniqueHandle<DIR*, close_dir, nullptr>;

}  // namespace zyne::platform::posix
