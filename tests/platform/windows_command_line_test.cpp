#include "platform/windows_command_line.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace zyne::platform {
namespace {

// The Windows parsing rules (CommandLineToArgvW, and the C runtime since 2008), written out here
// from their documentation to read back what the composer writes.
std::vector<std::string> parse_windows_command_line(std::string_view line) {
  std::vector<std::string> argv;
  std::size_t i = 0;
  // The program: no escapes; a double quote only groups.
  std::string program;
  bool quoted = false;
  for (; i < line.size(); ++i) {
    if (line[i] == '"') {
      quoted = !quoted;
    } else if (!quoted && (line[i] == ' ' || line[i] == '\t')) {
      break;
    } else {
      program.push_back(line[i]);
    }
  }
  argv.push_back(program);
  for (;;) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
      ++i;
    if (i == line.size())
      break;
    std::string arg;
    bool in_quotes = false;
    while (i < line.size()) {
      const char c = line[i];
      if (c == '\\') {
        std::size_t run = 0;
        while (i < line.size() && line[i] == '\\') {
          ++run;
          ++i;
        }
        if (i < line.size() && line[i] == '"') {
          arg.append(run / 2, '\\');
          if (run % 2 == 1) {
            arg.push_back('"');
            ++i;
          }
        } else {
          arg.append(run, '\\');
        }
      } else if (c == '"') {
        if (in_quotes && i + 1 < line.size() && line[i + 1] == '"') {
          arg.push_back('"');  // "" inside quotes: a literal quote
          i += 2;
        } else {
          in_quotes = !in_quotes;
          ++i;
        }
      } else if (!in_quotes && (c == ' ' || c == '\t')) {
        break;
      } else {
        arg.push_back(c);
        ++i;
      }
    }
    argv.push_back(arg);
  }
  return argv;
}

std::string composed_argument(std::string_view argument) {
  std::string line;
  append_windows_argument(line, argument);
  return line;
}

TEST(WindowsCommandLine, QuotesAndEscapesAsTheRulesSay) {
  const struct {
    std::string_view argument;
    std::string_view written;
  } cases[] = {
      {"-NoProfile", "-NoProfile"},
      {"", "\"\""},
      {"a b", "\"a b\""},
      {"a\tb", "\"a\tb\""},
      {"a\"b", "a\\\"b"},
      {"a\\\"b", "a\\\\\\\"b"},
      {"C:\\path\\", "C:\\path\\"},                // no quotes needed: the backslash stays single
      {"C:\\my path\\", "\"C:\\my path\\\\\""},    // the final run is doubled before the quote
      {"\\\\server\\share", "\\\\server\\share"},  // backslashes not before a quote stay
      {"say \"hi\\\"", "\"say \\\"hi\\\\\\\"\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(composed_argument(c.argument), c.written) << c.argument;
  }
}

TEST(WindowsCommandLine, ComposesTheRunnerCommandLine) {
  const std::vector<std::string> args = {"-NoProfile",       "-NonInteractive",
                                         "-ExecutionPolicy", "Bypass",
                                         "-Command",         "Remove-Item \"$env:TEMP\\*\" -Force"};
  EXPECT_EQ(windows_command_line("powershell", args),
            "powershell -NoProfile -NonInteractive -ExecutionPolicy Bypass -Command "
            "\"Remove-Item \\\"$env:TEMP\\*\\\" -Force\"");
  EXPECT_EQ(windows_command_line("C:\\Program Files\\x.exe", {}), "\"C:\\Program Files\\x.exe\"");
}

TEST(WindowsCommandLine, ParsesBackToTheSameArguments) {
  const std::vector<std::string> fixed = {
      "",
      " ",
      "\\",
      "\\\\",
      "\"",
      "\\\"",
      "a\\",
      "a \\",
      "a \\\\",
      "\"\"",
      "a\"\"b",
      "\t",
      "Get-ChildItem -Path \"$env:TEMP\\\", \"$env:windir\\Temp\\\" | Remove-Item",
      "ends with a backslash and a space \\",
      "'O''Brien'",
      "\xc3\xa9 \xe2\x82\xac"};
  std::vector<std::string> args = {"-Command"};
  args.insert(args.end(), fixed.begin(), fixed.end());
  std::vector<std::string> expected = {"C:\\Windows\\powershell.exe"};
  expected.insert(expected.end(), args.begin(), args.end());
  EXPECT_EQ(parse_windows_command_line(windows_command_line(expected[0], args)), expected);

  // Random texts over the characters that matter to the rules.
  std::mt19937 random(20260101);
  const std::string alphabet = "ab \t\"\\";
  for (int round = 0; round < 20000; ++round) {
    std::vector<std::string> generated;
    const int count = static_cast<int>(random() % 4);
    for (int n = 0; n < count; ++n) {
      std::string text;
      const int length = static_cast<int>(random() % 10);
      for (int k = 0; k < length; ++k)
        text.push_back(alphabet[random() % alphabet.size()]);
      generated.push_back(text);
    }
    std::vector<std::string> whole = {"powershell"};
    whole.insert(whole.end(), generated.begin(), generated.end());
    ASSERT_EQ(parse_windows_command_line(windows_command_line("powershell", generated)), whole)
        << windows_command_line("powershell", generated);
  }
}

}  // namespace
}  // namespace zyne::platform
