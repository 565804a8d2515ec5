#include "platform/windows_command_line.h"

namespace zyne::platform {
namespace {

bool needs_quotes(std::string_view text) {
  return text.empty() || text.find_first_of(" \t") != std::string_view::npos;
}

}  // namespace

void append_windows_argument(std::string& line, std::string_view argument) {
  const bool quoted = needs_quotes(argument);
  if (quoted) {
    line.push_back('"');
  }
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
    } else {
      if (c == '"') {
        // The backslashes so far stand before a quote: double them, then escape the quote.
        line.append(backslashes + 1, '\\');
      }
      backslashes = 0;
    }
    line.push_back(c);
  }
  if (quoted) {
    line.append(backslashes, '\\');  // they now stand before the closing quote
    line.push_back('"');
  }
}

std::string windows_command_line(std::string_view program, std::span<const std::string> arguments) {
  std::string line;
  if (needs_quotes(program)) {
    line.push_back('"');
    line.append(program);
    line.push_back('"');
  } else {
    line.append(program);
  }
  for (const std::string& argument : arguments) {
    line.push_back(' ');
    append_windows_argument(line, argument);
  }
  return line;
}

}  // namespace zyne::platform
