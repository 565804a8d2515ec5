#include "host/startup/startup_failure.h"

#include <cstddef>
#include <cstdio>

#include "platform/ascii_case.h"

namespace zyne::host {
namespace {

constexpr std::string_view kPowerShellStartFailure = "powershell start fout: ";

bool is_separator(char c) {
  return c == '\\' || c == '/';
}

std::string_view without_trailing_separators(std::string_view path) {
  while (!path.empty() && is_separator(path.back())) {
    path.remove_suffix(1);
  }
  return path;
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// "Temp1_tools.zip": "Temp", digits, "_", a name, ".zip".
bool is_zip_extract_folder_name(std::string_view name) {
  if (name.size() < 10 || !platform::equals_ignoring_ascii_case(name.substr(0, 4), "temp")) {
    return false;
  }
  std::size_t i = 4;
  while (i < name.size() && is_digit(name[i])) {
    ++i;
  }
  // At least one character of the zip's own name between "_" and ".zip".
  return i > 4 && i + 5 < name.size() && name[i] == '_' &&
         platform::ends_with_ignoring_ascii_case(name, ".zip");
}

}  // namespace

std::string failure_text(const StartupFailure& failure) {
  return failure.what + "\n" + failure.reason + "\n" + failure.advice + "\n";
}

void write_failure_text(const StartupFailure& failure) {
  const std::string text = failure_text(failure);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

std::string system_reason(const platform::SystemFailure& failure) {
  char code[32];
  if (failure.code > 0xFFFF) {
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(failure.code));
  } else {
    std::snprintf(code, sizeof code, "error %u", static_cast<unsigned>(failure.code));
  }
  return failure.text.empty() ? std::string(code) : failure.text + " (" + code + ")";
}

bool is_powershell_start_failure(std::string_view runner_error) {
  return runner_error.starts_with(kPowerShellStartFailure);
}

StartupFailure powershell_cannot_start(std::string_view runner_error) {
  std::string_view reason = runner_error;
  if (reason.starts_with(kPowerShellStartFailure)) {
    reason.remove_prefix(kPowerShellStartFailure.size());
  }
  StartupFailure failure{"ZYNE Zazevi cannot start: Windows PowerShell did not start.",
                         "Windows said: " + std::string(reason) + ".", ""};
  failure.advice =
      reason == "program not found"
          ? "Windows PowerShell (powershell.exe) is missing from this PC, and ZYNE Zazevi makes "
            "every change through it. Repair Windows (for example with \"sfc /scannow\") and "
            "start the program again."
          : "PowerShell is blocked on this PC by a policy (AppLocker or a software restriction "
            "policy). Ask whoever manages this PC to allow Windows PowerShell for this program, "
            "then start it again.";
  return failure;
}

StartupFailure relaunch_failed(const platform::Relaunch& relaunch) {
  StartupFailure failure{"ZYNE Zazevi could not start itself with administrator rights.",
                         "Windows said: " + system_reason(relaunch.failure) + ".", ""};
  failure.advice =
      relaunch.network_folder
          ? "The program's folder is on a network drive, which the administrator account may not "
            "see. Copy the folder to this PC (for example to Downloads) and start "
            "zyne-zazevi.exe from there."
          : "Right-click zyne-zazevi.exe and choose \"Run as administrator\", or ask whoever "
            "manages this PC for administrator rights.";
  return failure;
}

StartupFailure loader_missing(const platform::SystemFailure& system, bool from_zip) {
  StartupFailure failure{
      "ZYNE Zazevi cannot open its window: WebView2Loader.dll is missing beside the program.",
      "Windows said: " + system_reason(system) + ".", ""};
  failure.advice = from_zip
                       ? "Extract the zip first: right-click it, choose \"Extract All\", then "
                         "start zyne-zazevi.exe from the extracted folder."
                       : "Put WebView2Loader.dll back beside zyne-zazevi.exe: extract the whole "
                         "zip again, or install the program again.";
  return failure;
}

StartupFailure webview2_cannot_start(const platform::SystemFailure& system) {
  return StartupFailure{
      "WebView2 could not start: " + system_reason(system) + ".",
      "ZYNE Zazevi shows its page in WebView2, so its window cannot open.",
      "Restart the PC and try again. If you typed another account's password at the elevation "
      "prompt, sign in as that account and start the program there. If it keeps failing, repair "
      "the WebView2 Runtime in Settings > Apps (Microsoft Edge WebView2 Runtime > Modify)."};
}

StartupFailure window_cannot_start(const platform::SystemFailure& system) {
  return StartupFailure{"ZYNE Zazevi cannot open its window.",
                        "Windows said: " + system_reason(system) + ".",
                        "Restart the PC and start the program again."};
}

bool looks_like_zip_extract(std::string_view program_folder) {
  std::string_view folder = without_trailing_separators(program_folder);
  while (!folder.empty()) {
    const std::size_t end = folder.find_first_of("\\/");
    if (is_zip_extract_folder_name(folder.substr(0, end))) {
      return true;
    }
    folder.remove_prefix(end == std::string_view::npos ? folder.size() : end + 1);
  }
  return false;
}

}  // namespace zyne::host
