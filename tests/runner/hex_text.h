#pragma once

// How the tests talk to the test `powershell`: bytes as lower-case hex digits, so that any byte
// passes through a script text and comes back in a listing unchanged.

#include <string>
#include <string_view>
#include <vector>

namespace zyne::testing {

inline std::string hex(std::string_view bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (unsigned char c : bytes) {
    text.push_back(digits[c >> 4]);
    text.push_back(digits[c & 15]);
  }
  return text;
}

inline std::string unhex(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    bytes.push_back(static_cast<char>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
  }
  return bytes;
}

// A listing of one hex-encoded text a line, decoded.
inline std::vector<std::string> unhex_lines(std::string_view listing) {
  std::vector<std::string> lines;
  while (!listing.empty()) {
    const std::size_t end = listing.find('\n');
    lines.push_back(unhex(listing.substr(0, end)));
    listing = end == std::string_view::npos ? std::string_view() : listing.substr(end + 1);
  }
  return lines;
}

}  // namespace zyne::testing
