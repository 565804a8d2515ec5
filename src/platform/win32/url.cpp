// windows.h first: the other system headers build on its definitions.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <string>
#include <thread>

#include "platform/link_opening.h"
#include "platform/platform.h"
#include "platform/win32/com_ref.h"
#include "platform/win32/desktop_shell.h"
#include "platform/win32/wide_text.h"

namespace zyne::platform {
namespace {

// ShellExecuteW from here starts the handler with this program's token, elevated when the
// program is. It is the way only when no desktop shell can be asked (Explorer not running or
// replaced by another shell): a link that opens with too many rights is still better than a link
// that silently does nothing, and without Explorer there is no unelevated process of the user's
// to start it from.
bool shell_execute_here(std::string_view url) {
  const auto result = reinterpret_cast<INT_PTR>(::ShellExecuteW(
      nullptr, L"open", win32::to_wide(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  // ShellExecuteW answers a value above 32 on success.
  return result > 32;
}

}  // namespace

LinkOpening open_link(const std::string& url) {
  if (!is_openable_link(url)) {
    return LinkOpening::kRefused;
  }
  const win32::ComApartment com;
  if (!com.usable()) {
    return LinkOpening::kFailed;
  }
  return open_link_through(url, LinkOpeners{win32::open_through_desktop_shell, shell_execute_here});
}

// On a thread of its own: asking Explorer is a call into another process, which must not hold up
// the window's thread while Explorer is busy.
void open_url(const std::string& url) {
  std::thread([url] { open_link(url); }).detach();
}

}  // namespace zyne::platform
