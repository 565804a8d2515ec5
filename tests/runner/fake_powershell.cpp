// A stand-in `powershell` for the runner's tests. It ignores its first five arguments and reads
// instructions from the last one (the script text) when that starts with "fake:":
//   out HEX | err HEX            write the hex-decoded bytes to standard output | error
//   outn COUNT HEX | errn ...    the same, COUNT times
//   args                         write every argument after the program, hex-encoded, one a line
//   env                          write every variable of its environment ("NAME=value"),
//                                hex-encoded, one a line
//   cwd                          write its working folder, hex-encoded, on a line
//   sleep MS                     pause
//   exit CODE                    end now with CODE (the default end is exit code 0)
//   lines                        then read standard input a line at a time and run each line's
//                                instructions as they come, until its end (then end with 0)
//   --                           stop reading: the rest of the script is free text
// Any other script: sleep ZYNE_FAKE_POWERSHELL_SLEEP_MS, then end with
// ZYNE_FAKE_POWERSHELL_EXIT_CODE (0); the names are the program's own, so they reach the child
// through its clean environment. The Windows build is the same program: its arguments arrive as
// UTF-16 and are listed as UTF-8.

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>

#include <filesystem>
extern char** environ;
#endif

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "runner/hex_text.h"

namespace {

#ifdef _WIN32
long write_some(int fd, const char* bytes, std::size_t size) {
  return _write(fd, bytes, static_cast<unsigned>(size));
}
#else
long write_some(int fd, const char* bytes, std::size_t size) {
  return write(fd, bytes, size);
}
#endif

void write_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const long wrote = write_some(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0) {
      if (errno == EINTR)
        continue;
      std::exit(120);
    }
    done += static_cast<std::size_t>(wrote);
  }
}

#ifdef _WIN32
std::string utf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
  bytes.resize(bytes.size() - 1);
  return bytes;
}

// The process's own block, as CreateProcessW handed it over.
std::vector<std::string> environment() {
  std::vector<std::string> variables;
  wchar_t* block = GetEnvironmentStringsW();
  for (const wchar_t* at = block; at != nullptr && *at != L'\0'; at += wcslen(at) + 1) {
    variables.push_back(utf8(at));
  }
  FreeEnvironmentStringsW(block);
  return variables;
}

std::string working_folder() {
  wchar_t buffer[MAX_PATH];
  const DWORD length = GetCurrentDirectoryW(MAX_PATH, buffer);
  return length == 0 || length >= MAX_PATH ? std::string() : utf8(buffer);
}
#else
std::vector<std::string> environment() {
  std::vector<std::string> variables;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    variables.emplace_back(*variable);
  }
  return variables;
}

std::string working_folder() {
  std::error_code error;
  return std::filesystem::current_path(error).string();
}
#endif

void sleep_ms(long ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

long env_number(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? 0 : std::strtol(value, nullptr, 10);
}

std::optional<int> run_words(std::istringstream& words, const std::vector<std::string>& argv);

// Each line of standard input as a script of its own, as a kept child is talked to.
int run_lines(const std::vector<std::string>& argv) {
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    std::istringstream words(line);
    if (const std::optional<int> code = run_words(words, argv))
      return *code;
  }
  return 0;
}

// Runs the instructions in `words`: an exit code when one ends the program, else nothing.
std::optional<int> run_words(std::istringstream& words, const std::vector<std::string>& argv) {
  const int argc = static_cast<int>(argv.size());
  std::string word;
  while (words >> word) {
    if (word == "out" || word == "err") {
      std::string hex;
      words >> hex;
      write_all(word == "out" ? 1 : 2, zyne::testing::unhex(hex));
    } else if (word == "outn" || word == "errn") {
      long count = 0;
      std::string hex;
      words >> count >> hex;
      std::string chunk;
      for (long i = 0; i < count; ++i)
        chunk += zyne::testing::unhex(hex);
      write_all(word == "outn" ? 1 : 2, chunk);
    } else if (word == "args") {
      std::string listing;
      for (int i = 1; i < argc; ++i)
        listing += zyne::testing::hex(argv[i]) + "\n";
      write_all(1, listing);
    } else if (word == "env") {
      std::string listing;
      for (const std::string& variable : environment())
        listing += zyne::testing::hex(variable) + "\n";
      write_all(1, listing);
    } else if (word == "cwd") {
      write_all(1, zyne::testing::hex(working_folder()) + "\n");
    } else if (word == "sleep") {
      long ms = 0;
      words >> ms;
      sleep_ms(ms);
    } else if (word == "lines") {
      return run_lines(argv);
    } else if (word == "--") {
      break;
    } else if (word == "exit") {
      int code = 0;
      words >> code;
      return code;
    } else {
      write_all(2, "fake powershell: unknown instruction " + word + "\n");
      return 121;
    }
  }
  return std::nullopt;
}

int run(const std::vector<std::string>& argv) {
  const int argc = static_cast<int>(argv.size());
  const std::string script = argc > 1 ? argv[argc - 1] : "";
  if (script.rfind("fake:", 0) != 0) {
    sleep_ms(env_number("ZYNE_FAKE_POWERSHELL_SLEEP_MS"));
    return static_cast<int>(env_number("ZYNE_FAKE_POWERSHELL_EXIT_CODE"));
  }
  std::istringstream words(script.substr(5));
  return run_words(words, argv).value_or(0);
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  // Bytes out exactly as given: no CR inserted before LF.
  _setmode(0, _O_BINARY);
  _setmode(1, _O_BINARY);
  _setmode(2, _O_BINARY);
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) {
    arguments.push_back(utf8(argv[i]));
  }
  return run(arguments);
}
#else
int main(int argc, char** argv) {
  return run(std::vector<std::string>(argv, argv + argc));
}
#endif
