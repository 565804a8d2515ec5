#pragma once

#include <span>
#include <string>
#include <string_view>

namespace zyne::platform {

// Writes one argument so that the Windows command-line parser (CommandLineToArgvW and the C
// runtime) reads it back unchanged: every double quote becomes \" with the backslashes before it
// doubled; an argument that is empty or holds a space or tab is enclosed in double quotes, with a
// run of backslashes at its end doubled before the closing quote. Everything else is copied.
void append_windows_argument(std::string& line, std::string_view argument);

// The whole command line: the program, then each argument after one space. The program is read by
// different rules (no escapes, only quotes group), so it is quoted when it holds a space or tab or
// is empty, and copied as it is otherwise; a Windows file name cannot hold a double quote.
std::string windows_command_line(std::string_view program, std::span<const std::string> arguments);

}  // namespace zyne::platform
