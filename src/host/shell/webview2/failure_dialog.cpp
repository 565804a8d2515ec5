#include "host/shell/webview2/failure_dialog.h"

#include <windows.h>
// After windows.h:
#include <commctrl.h>

#include <string>

#include "host/shell/shell.h"
#include "platform/platform.h"
#include "platform/win32/wide_text.h"

namespace zyne::host::webview2 {
namespace {

constexpr wchar_t kRuntimeDownloadPage[] =
    L"https://developer.microsoft.com/microsoft-edge/webview2/";

HRESULT CALLBACK on_dialog_notification(HWND, UINT notification, WPARAM, LPARAM link, LONG_PTR) {
  if (notification == TDN_HYPERLINK_CLICKED && link != 0) {
    // Handed over before the dialog returns: the program ends right after it, which would cut
    // off a link still on its way on a thread of its own.
    platform::open_link(platform::win32::to_utf8(reinterpret_cast<const wchar_t*>(link)));
  }
  return S_OK;
}

// Blocks until the user closes it.

}  // namespace

void show_missing_runtime_dialog() {
  const std::wstring content =
      std::wstring(
          L"Could not find the WebView2 Runtime.\n\n"
          L"It must be installed on this computer: download it from <a href=\"") +
      kRuntimeDownloadPage +
      L"\">Microsoft's WebView2 page</a>.\n\n"
      L"You may have it installed on another user account, but it is not available for this one.";
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  config.dwFlags = TDF_ENABLE_HYPERLINKS | TDF_ALLOW_DIALOG_CANCELLATION;
  config.dwCommonButtons = TDCBF_OK_BUTTON;
  config.pszWindowTitle = L"Error";
  config.pszMainIcon = TD_ERROR_ICON;
  config.pszContent = content.c_str();
  config.pfCallback = &on_dialog_notification;
  TaskDialogIndirect(&config, nullptr, nullptr, nullptr);
}

}  // namespace zyne::host::webview2

namespace zyne::host {

// Titled "Error" like the missing runtime's dialog: the main instruction names the program.
void show_startup_failure(const StartupFailure& failure) {
  write_failure_text(failure);
  const std::wstring what = platform::win32::to_wide(failure.what);
  const std::wstring content = platform::win32::to_wide(failure.reason + "\n\n" + failure.advice);
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION;
  config.dwCommonButtons = TDCBF_OK_BUTTON;
  config.pszWindowTitle = L"Error";
  config.pszMainIcon = TD_ERROR_ICON;
  config.pszMainInstruction = what.c_str();
  config.pszContent = content.c_str();
  TaskDialogIndirect(&config, nullptr, nullptr, nullptr);
}

}  // namespace zyne::host
