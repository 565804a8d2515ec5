#pragma once

#include <string_view>
#include <vector>

namespace zyne::dedada {

// The lines of a script's output that the script printed itself: each whole line (LF or CRLF
// ended) that starts with "{marker} ", without that prefix, in output order. Any other line (a
// value the system printed, a line with the marker somewhere else) is passed over. The views point
// into `output`.
std::vector<std::string_view> marker_lines(std::string_view output, std::string_view marker);

}  // namespace zyne::dedada
