// windows.h first: the other system headers build on its definitions.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <array>
#include <string_view>

#include "platform/platform.h"
#include "platform/win32/wide_text.h"

namespace zyne::platform {
namespace {

// ShellExecuteW would also start programs and open files; only these schemes reach it.
constexpr std::array<std::string_view, 4> kOpenableSchemes = {"http:", "https:", "mailto:", "tel:"};

bool has_openable_scheme(std::string_view url) {
  for (std::string_view scheme : kOpenableSchemes) {
    if (url.size() > scheme.size()) {
      bool same = true;
      for (std::size_t i = 0; i < scheme.size() && same; ++i) {
        const char c = url[i];
        same = (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == scheme[i];
      }
      if (same) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace

void open_url(const std::string& url) {
  if (!has_openable_scheme(url)) {
    return;
  }
  ::ShellExecuteW(nullptr, L"open", win32::to_wide(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace zyne::platform
