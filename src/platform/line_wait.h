#pragma once

// The reading a kept child's streams share on every OS: bytes gathered as they come until a whole
// line that starts with a given text.

#include <optional>
#include <string>
#include <string_view>

namespace zyne::platform {

struct TakenLine {
  std::string before;  // the bytes before the line
  std::string line;    // the line without its LF or CR LF
};

// When `buffer` holds a whole line (LF-ended, at the buffer's start or after an LF) that starts
// with `start`: that line and what came before it, taken out of `buffer`, which keeps what came
// after. Nothing, and `buffer` unchanged, otherwise.
std::optional<TakenLine> take_through_line(std::string& buffer, std::string_view start);

// Whether `buffer` holds nothing but line ends and the beginning of a line that starts with
// `start`: no other byte has come before such a line.
bool only_line_on_its_way(std::string_view buffer, std::string_view start);

}  // namespace zyne::platform
