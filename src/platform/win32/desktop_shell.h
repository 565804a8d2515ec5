#pragma once

// The shell that runs the user's desktop (Explorer): the process that owns the shell window, and
// a way to have it open a link, so that what the link starts runs with the shell's rights.

#include <windows.h>

#include <optional>
#include <string_view>

#include "platform/link_opening.h"

namespace zyne::platform::win32 {

// The id of the process that owns the desktop's shell window; nothing when no shell window
// exists (Explorer not running, another shell, a session without a desktop).
std::optional<DWORD> desktop_shell_process();

// Has the desktop's shell run its ShellExecute on `url`, through the automation object of the
// desktop's folder view: the one documented way into Explorer's own process. Needs COM on the
// calling thread.
DesktopShellAnswer open_through_desktop_shell(std::string_view url);

}  // namespace zyne::platform::win32
