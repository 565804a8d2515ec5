#include "host/startup/startup.h"

#include <cstddef>

#include "dedada/powershell_runner.h"

namespace zyne::host {
namespace {

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_space(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && is_space(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

char ascii_lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Length of the valid UTF-8 sequence at the start of `text`, or 0 when it does not start with one
// (overlong forms, surrogates and values above U+10FFFF are not valid).
std::size_t valid_sequence_length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) {
    return 1;
  }
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    low = lead == 0xE0 ? 0xA0 : 0x80;
    high = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) {
    return 0;
  }
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) {
      return 0;
    }
  }
  return length;
}

}  // namespace

bool is_elevated_answer(const Result<std::string>& answer) {
  if (!answer) {
    return false;
  }
  const std::string_view text = trim(answer.value());
  constexpr std::string_view kTrue = "true";
  if (text.size() != kTrue.size()) {
    return false;
  }
  for (std::size_t i = 0; i < kTrue.size(); ++i) {
    if (ascii_lower(text[i]) != kTrue[i]) {
      return false;
    }
  }
  return true;
}

std::string relaunch_script(std::string_view own_path) {
  return "Start-Process -FilePath '" + dedada::escape_ps_single_quotes(own_path) + "' -Verb RunAs";
}

std::string path_text(std::string_view path_bytes) {
  std::string text;
  text.reserve(path_bytes.size());
  while (!path_bytes.empty()) {
    const std::size_t length = valid_sequence_length(path_bytes);
    if (length == 0) {
      text += "\xEF\xBF\xBD";
      path_bytes.remove_prefix(1);
    } else {
      text.append(path_bytes.substr(0, length));
      path_bytes.remove_prefix(length);
    }
  }
  return text;
}

int run_startup(StartupSystem& system) {
  if (!is_elevated_answer(system.run_script(kElevationCheckScript))) {
    if (const std::optional<std::string> path = system.own_path()) {
      // The prompt's outcome (accepted, declined, failed to start) is not ours to report: the
      // elevated copy, if any, carries on by itself.
      static_cast<void>(system.run_script(relaunch_script(path_text(*path))));
      return 0;
    }
  }
  return system.run_shell();
}

}  // namespace zyne::host
