#pragma once

#include <cstring>
#include <string>

namespace zyne::platform::posix {

namespace detail {
// strerror_r comes in two shapes (GNU returns the text, XSI fills the buffer); strerror itself is
// not safe to call from several threads.
inline std::string strerror_result(char* text, const char*) {
  return text;
}
inline std::string strerror_result(int status, const char* buffer) {
  return status == 0 ? std::string(buffer) : std::string("unknown error");
}
}  // namespace detail

// The system's description of an errno value, safe on any thread.
inline std::string error_text(int errnum) {
  char buffer[256] = {};
  return detail::strerror_result(strerror_r(errnum, buffer, sizeof buffer), buffer);
}

}  // namespace zyne::platform::posix
