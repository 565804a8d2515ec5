#include "platform/link_opening.h"

#include <array>

namespace zyne::platform {
namespace {

constexpr std::array<std::string_view, 4> kOpenableSchemes = {"http", "https", "mailto", "tel"};

char lower_ascii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool is_scheme(std::string_view text, std::string_view scheme) {
  if (text.size() != scheme.size()) {
    return false;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (lower_ascii(text[i]) != scheme[i]) {
      return false;
    }
  }
  return true;
}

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
    if (is_scheme(scheme, openable)) {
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
