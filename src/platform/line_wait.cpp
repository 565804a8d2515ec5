#include "platform/line_wait.h"

namespace zyne::platform {

std::optional<TakenLine> take_through_line(std::string& buffer, std::string_view start) {
  for (std::size_t at = buffer.find(start); at != std::string::npos;
       at = buffer.find(start, at + 1)) {
    if (at > 0 && buffer[at - 1] != '\n') {
      continue;
    }
    const std::size_t end = buffer.find('\n', at + start.size());
    if (end == std::string::npos) {
      return std::nullopt;  // the line is still coming
    }
    TakenLine taken{buffer.substr(0, at), buffer.substr(at, end - at)};
    if (!taken.line.empty() && taken.line.back() == '\r') {
      taken.line.pop_back();
    }
    buffer.erase(0, end + 1);
    return taken;
  }
  return std::nullopt;
}

bool only_line_on_its_way(std::string_view buffer, std::string_view start) {
  const std::size_t text = buffer.find_first_not_of("\r\n");
  if (text == std::string_view::npos) {
    return true;
  }
  const std::string_view line = buffer.substr(text);
  return line.size() <= start.size() ? start.starts_with(line) : line.starts_with(start);
}

Result<ChildStreams, ChildError> LineReadingChild::read_until(std::string_view out_start,
                                                              std::string_view err_start,
                                                              std::chrono::milliseconds limit,
                                                              bool nothing_else_on_error) {
  const Clock::time_point deadline = Clock::now() + limit;
  std::string* const buffers[2] = {&out_buffer, &err_buffer};
  const std::string_view starts[2] = {out_start, err_start};
  std::optional<TakenLine> taken[2];
  while (true) {
    for (int i = 0; i < 2; ++i) {
      if (!taken[i]) {
        taken[i] = take_through_line(*buffers[i], starts[i]);
      }
    }
    if (nothing_else_on_error && !taken[1] && !only_line_on_its_way(err_buffer, err_start)) {
      return ChildError{err_buffer, ChildFault::kErrorOutput};
    }
    if (taken[0] && taken[1]) {
      return ChildStreams{std::move(taken[0]->before), std::move(taken[1]->before),
                          std::move(taken[0]->line), std::move(taken[1]->line)};
    }
    const bool waiting[2] = {!taken[0], !taken[1]};
    if (Result<void, ChildError> read = read_more(waiting, deadline); !read) {
      return read.failure();
    }
  }
}

}  // namespace zyne::platform
