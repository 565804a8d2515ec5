#pragma once

#include <cerrno>
#include <string>

#include "platform/platform.h"
#include "platform/posix/error_text.h"

namespace zyne::platform::posix {

// A failed call on a file opened with O_NOFOLLOW, as the caller reports it: a link in the file's
// place (ELOOP) and a refusal (EACCES, EPERM) are told apart from everything else.
inline FileError file_error(const std::string& what, int error) {
  FileFault fault = FileFault::kOther;
  if (error == ELOOP) {
    fault = FileFault::kLink;
  } else if (error == EACCES || error == EPERM) {
    fault = FileFault::kDenied;
  }
  return FileError{what + ": " + error_text(error), fault};
}

}  // namespace zyne::platform::posix
