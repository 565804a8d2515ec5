// windows.h first: the other system headers build on its definitions.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <optional>
#include <string>
#include <string_view>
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
  // Both ways want COM on this thread while the link is on its way. It is taken by the first way
  // the rule tries, so a link the rule refuses touches no COM (which can start services of its
  // own); a thread that cannot have COM opens nothing.
  std::optional<win32::ComApartment> com;
  const auto through_desktop_shell = [&com](std::string_view link) {
    com.emplace();
    return com->usable() ? win32::open_through_desktop_shell(link) : DesktopShellAnswer::kFailed;
  };
  return open_link_through(url, LinkOpeners{through_desktop_shell, shell_execute_here});
}

// On a thread of its own: asking Explorer is a call into another process, which must not hold up
// the window's thread while Explorer is busy.
void open_url(const std::string& url) {
  std::thread([url] { open_link(url); }).detach();
}

}  // namespace zyne::platform
