#include "platform/link_opening.h"

#include <array>

#include "platform/ascii_case.h"

namespace zyne::platform {
namespace {

constexpr std::array<std::string_view, 4> kOpenableSchemes = {"http", "https", "mailto", "tel"};

}  // namespace

bool is_openable_link(std::string_view url) {
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon + 1 == url.size()) {
    return false;
  }
  for (const char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || c == '"') {
      return false;
    }
  }
  const std::string_view scheme = url.substr(0, colon);
  for (const std::string_view openable : kOpenableSchemes) {
    if (equals_ignoring_ascii_case(scheme, openable)) {
      return true;
    }
  }
  return false;
}

LinkOpening open_link_through(std::string_view url, const LinkOpeners& openers) {
  if (!is_openable_link(url)) {
    return LinkOpening::kRefused;
  }
  switch (openers.desktop_shell(url)) {
    case DesktopShellAnswer::kOpened:
      return LinkOpening::kDesktopShell;
    case DesktopShellAnswer::kFailed:
      return LinkOpening::kFailed;
    case DesktopShellAnswer::kUnreachable:
      break;
  }
  return openers.this_process(url) ? LinkOpening::kThisProcess : LinkOpening::kFailed;
}

}  // namespace zyne::platform
