#pragma once

// The reading a kept child's streams share on every OS: bytes gathered as they come until a whole
// line that starts with a given text.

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

// A kept child's reading to the lines, the same on every OS: read_until takes each stream's line
// out of its buffer as soon as it is there, and asks the backend's read_more for more of the
// streams still short of theirs (waiting[i]) until both lines have come or read_more fails.
class LineReadingChild : public KeptChild {
 public:
  Result<ChildStreams, ChildError> read_until(std::string_view out_start,
                                              std::string_view err_start,
                                              std::chrono::milliseconds limit,
                                              bool nothing_else_on_error) final;

 protected:
  using Clock = std::chrono::steady_clock;
  // Waits, until `deadline` at the most, for the waiting streams and adds what they have to
  // out_buffer / err_buffer; fails when a waiting stream has ended or the deadline has passed.
  virtual Result<void, ChildError> read_more(const bool (&waiting)[2],
                                             Clock::time_point deadline) = 0;

  std::string out_buffer;
  std::string err_buffer;
};

}  // namespace zyne::platform
