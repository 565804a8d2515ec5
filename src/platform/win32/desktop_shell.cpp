// windows.h first: the other system headers build on its definitions.
// clang-format off
#include <windows.h>
#include <exdisp.h>
#include <servprov.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shlobj.h>
// clang-format on

#include "platform/win32/desktop_shell.h"

#include "platform/win32/com_ref.h"
#include "platform/win32/wide_text.h"

namespace zyne::platform::win32 {
namespace {

// A VARIANT holding a text it does not own (the BSTR's owner outlives the call).
VARIANT text_variant(BSTR text) {
  VARIANT variant;
  ::VariantInit(&variant);
  variant.vt = VT_BSTR;
  variant.bstrVal = text;
  return variant;
}

VARIANT number_variant(LONG number) {
  VARIANT variant;
  ::VariantInit(&variant);
  variant.vt = VT_I4;
  variant.lVal = number;
  return variant;
}

// The desktop's folder view in Explorer, as its automation object: the shell windows' desktop
// entry, its top-level browser, that browser's active view, the view's background object.
ComRef<IShellFolderViewDual> desktop_folder_view() {
  void* raw = nullptr;
  if (FAILED(::CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_IShellWindows,
                                &raw))) {
    return {};
  }
  const ComRef<IShellWindows> windows(static_cast<IShellWindows*>(raw));
  VARIANT location = number_variant(CSIDL_DESKTOP);
  VARIANT root;
  ::VariantInit(&root);
  long window = 0;
  IDispatch* found = nullptr;
  // S_FALSE, a success code, means no such window.
  if (windows.get()->FindWindowSW(&location, &root, SWC_DESKTOP, &window, SWFO_NEEDDISPATCH,
                                  &found) != S_OK ||
      found == nullptr) {
    return {};
  }
  const ComRef<IDispatch> desktop(found);
  const auto services = query_com<IServiceProvider>(desktop.get(), IID_IServiceProvider);
  if (!services) {
    return {};
  }
  raw = nullptr;
  if (FAILED(services.get()->QueryService(SID_STopLevelBrowser, IID_IShellBrowser, &raw)) ||
      raw == nullptr) {
    return {};
  }
  const ComRef<IShellBrowser> browser(static_cast<IShellBrowser*>(raw));
  IShellView* active = nullptr;
  if (FAILED(browser.get()->QueryActiveShellView(&active)) || active == nullptr) {
    return {};
  }
  const ComRef<IShellView> view(active);
  raw = nullptr;
  if (FAILED(view.get()->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, &raw)) || raw == nullptr) {
    return {};
  }
  const ComRef<IDispatch> background(static_cast<IDispatch*>(raw));
  return query_com<IShellFolderViewDual>(background.get(), IID_IShellFolderViewDual);
}

ComRef<IShellDispatch2> desktop_shell_dispatch() {
  const ComRef<IShellFolderViewDual> view = desktop_folder_view();
  if (!view) {
    return {};
  }
  IDispatch* application = nullptr;
  if (FAILED(view.get()->get_Application(&application)) || application == nullptr) {
    return {};
  }
  const ComRef<IDispatch> owned(application);
  return query_com<IShellDispatch2>(owned.get(), IID_IShellDispatch2);
}

}  // namespace

std::optional<DWORD> desktop_shell_process() {
  const HWND shell = ::GetShellWindow();
  DWORD process = 0;
  if (shell == nullptr || ::GetWindowThreadProcessId(shell, &process) == 0 || process == 0) {
    return std::nullopt;
  }
  return process;
}

DesktopShellAnswer open_through_desktop_shell(std::string_view url) {
  const std::optional<DWORD> shell_process = desktop_shell_process();
  if (!shell_process) {
    return DesktopShellAnswer::kUnreachable;
  }
  const ComRef<IShellDispatch2> shell = desktop_shell_dispatch();
  if (!shell) {
    return DesktopShellAnswer::kUnreachable;
  }
  const UniqueBstr file(::SysAllocString(to_wide(url).c_str()));
  const UniqueBstr nothing(::SysAllocString(L""));
  const UniqueBstr open(::SysAllocString(L"open"));
  if (!file || !nothing || !open) {
    return DesktopShellAnswer::kUnreachable;
  }
  // The handler is started by Explorer, not by this program, which holds the foreground: let
  // Explorer hand it on, or the browser opens behind the window.
  ::AllowSetForegroundWindow(*shell_process);
  const HRESULT result = shell.get()->ShellExecute(
      file.get(), text_variant(nothing.get()), text_variant(nothing.get()),
      text_variant(open.get()), number_variant(SW_SHOWNORMAL));
  return SUCCEEDED(result) ? DesktopShellAnswer::kOpened : DesktopShellAnswer::kFailed;
}

}  // namespace zyne::platform::win32
