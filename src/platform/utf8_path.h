#pragma once

// Paths to and from the program's own text, UTF-8. A path made from a std::string, and
// path::string(), go through the ANSI code page on Windows, which cannot hold every name.

#include <filesystem>
#include <string>
#include <string_view>

namespace zyne::platform {

inline std::filesystem::path path_from_utf8(std::string_view text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// The path's own bytes on POSIX; converted from UTF-16 on Windows, where a name that is not valid
// UTF-16 cannot be converted and throws.
inline std::string utf8_of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace zyne::platform
