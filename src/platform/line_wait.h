#pragma once

// The reading a kept child's streams share on every OS: bytes gathered as they come until a whole
// line that starts with a given text.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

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

// KeptChild::read_until on every OS: takes each stream's line out of its buffer (`buffers[0]`
// standard output, `buffers[1]` standard error) as soon as it is there, and calls `read_more`
// with the streams still short of theirs (waiting[i]) to add to their buffers, until both lines
// have come or `read_more` fails.
using ReadMore = std::function<Result<void, ChildError>(const bool (&waiting)[2])>;
Result<ChildStreams, ChildError> read_lines(std::string* const (&buffers)[2],
                                            std::string_view out_start, std::string_view err_start,
                                            bool nothing_else_on_error, const ReadMore& read_more);

}  // namespace zyne::platform
