#pragma once

// Which way a link of the page goes to the desktop, as a rule of its own: the backends hand in
// the ways they have, so the same rule runs (and is tested) on every OS.

#include <functional>
#include <string_view>

#include "platform/platform.h"

namespace zyne::platform {

// True only for an address whose scheme is http, https, mailto or tel (in any ASCII letter case)
// followed by something, holding no control character and no double quote. The desktop's
// handlers are started with the address in a command line ("…" "%1"): a quote could end the
// argument early and add switches of its own, and an address the page built from a URL never
// holds one (the URL parser writes it as %22).
bool is_openable_link(std::string_view url);

// What the desktop's own shell said to a link handed to it.
enum class DesktopShellAnswer {
  kOpened,       // it took the link
  kUnreachable,  // there is no such shell here, or it could not be asked
  kFailed,       // it was asked and refused or failed
};

struct LinkOpeners {
  // Asks the shell that runs the user's desktop (Explorer on Windows) to open the link, so that
  // what it starts runs with that shell's rights rather than this program's.
  std::function<DesktopShellAnswer(std::string_view url)> desktop_shell;
  // Opens the link from this process; true when it was handed over.
  std::function<bool(std::string_view url)> this_process;
};

// Refuses what is_openable_link refuses (neither opener is called); otherwise the desktop shell
// first, and this process only when the desktop shell cannot be reached. A desktop shell that was
// reached and failed is not followed by a second try from here: the link would then open with
// this program's rights, or twice.
LinkOpening open_link_through(std::string_view url, const LinkOpeners& openers);

}  // namespace zyne::platform
