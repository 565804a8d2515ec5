// The simulated PC has no elevation prompt of its own: its stand-in powershell models Start-Process
// with the verb RunAs and the prompt's answer, so the relaunch goes through it.

#include "platform/elevation.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/platform.h"
#include "platform/posix/unique_handle.h"

namespace zyne::platform {
namespace {

// The mark travels in the environment here: the stand-in's Start-Process hands its own on.
constexpr const char* kRelaunchMark = "ZYNE_ZAZEVI_RELAUNCHED";

std::string single_quoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    quoted += c;
    if (c == '\'') {
      quoted += '\'';
    }
  }
  return quoted + "'";
}

// $XDG_RUNTIME_DIR (the user's own, mode 0700), else the temporary folder with the user's id in
// the name; the display's name tells sessions apart.
std::filesystem::path instance_base() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* x11 = std::getenv("DISPLAY");
  std::string display = wayland != nullptr ? wayland : x11 != nullptr ? x11 : "";
  for (char& c : display) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!plain) {
      c = '_';
    }
  }
  const std::filesystem::path folder = runtime != nullptr && runtime[0] == '/'
                                           ? std::filesystem::path(runtime)
                                           : std::filesystem::temp_directory_path();
  return folder / ("zyne-zazevi-" + std::to_string(::getuid()) + "-" + display);
}

}  // namespace

// A POSIX process has no Windows token: the elevation check alone decides.
std::optional<bool> token_elevated() {
  return std::nullopt;
}

Relaunch relaunch_elevated(const std::filesystem::path& own_path) {
  set_environment_variable(kRelaunchMark, "1");
  const Result<ChildOutput> child =
      run_child("powershell",
                {"-NoProfile", "-NonInteractive", "-ExecutionPolicy", "Bypass", "-Command",
                 "Start-Process -FilePath " + single_quoted(own_path.string()) + " -Verb RunAs"});
  static_cast<void>(take_environment_variable(kRelaunchMark));
  Relaunch relaunch;
  if (!child) {
    relaunch.failure = SystemFailure{0, child.error()};
    return relaunch;
  }
  if (child.value().exit_code == 0) {
    relaunch.outcome = RelaunchOutcome::kStarted;
  } else if (child.value().err.find("canceled by the user") != std::string::npos) {
    relaunch.outcome = RelaunchOutcome::kDeclined;
  } else {
    relaunch.failure =
        SystemFailure{static_cast<std::uint32_t>(child.value().exit_code), child.value().err};
  }
  return relaunch;
}

bool take_relaunch_mark() {
  return take_environment_variable(kRelaunchMark).has_value();
}

std::filesystem::path session_instance_socket() {
  return instance_base().string() + ".sock";
}

// A lock on a file of the user's own runtime folder, per display: the desktop's session here.
// Held until the process ends; a folder that cannot hold it lets every copy run.
InstanceClaim claim_session_instance(bool wait_for_holder) {
  // Without a display there is no window to share, and the shell ends at once.
  if (std::getenv("WAYLAND_DISPLAY") == nullptr && std::getenv("DISPLAY") == nullptr) {
    return InstanceClaim::kFirst;
  }
  const std::string path = instance_base().string() + ".lock";
  posix::UniqueFd file(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (!file) {
    return InstanceClaim::kFirst;
  }
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    if (error != EWOULDBLOCK || !wait_for_holder || std::chrono::steady_clock::now() >= give_up) {
      // A lock the file system cannot take lets this copy run.
      return error == EWOULDBLOCK ? InstanceClaim::kTaken : InstanceClaim::kFirst;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // The descriptor stays open until the process ends, and the lock with it.
  static_cast<void>(file.release());
  return InstanceClaim::kFirst;
}

}  // namespace zyne::platform
