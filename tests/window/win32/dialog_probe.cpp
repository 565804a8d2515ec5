// Finds the program's top-level dialog titled "Error", prints the class and text of each of its
// controls (UTF-8, one "class: text" line each) and presses its OK button, as a user would.
// Exits 0 once pressed, 1 when no such window appears within the time given in seconds (first
// argument, 30 by default).

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/win32/wide_text.h"

namespace {

using zyne::platform::win32::to_utf8;

std::wstring window_text(HWND window) {
  const auto length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const auto copied = SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(text.size()),
                                   reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(copied));
  return text;
}

BOOL CALLBACK print_control(HWND control, LPARAM ok_button) {
  wchar_t name[64] = {};
  GetClassNameW(control, name, 64);
  std::printf("%s: %s\n", to_utf8(name).c_str(), to_utf8(window_text(control)).c_str());
  if (GetDlgCtrlID(control) == IDOK) {
    *reinterpret_cast<HWND*>(ok_button) = control;
  }
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
  HWND dialog = nullptr;
  for (int waited = 0; dialog == nullptr && waited < seconds * 10; ++waited) {
    dialog = FindWindowW(nullptr, L"Error");
    if (dialog == nullptr) {
      Sleep(100);
    }
  }
  if (dialog == nullptr) {
    std::printf("no window titled Error\n");
    return 1;
  }
  Sleep(300);  // let the dialog finish laying out its controls
  HWND ok_button = nullptr;
  EnumChildWindows(dialog, &print_control, reinterpret_cast<LPARAM>(&ok_button));
  std::fflush(stdout);
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
               reinterpret_cast<LPARAM>(ok_button));
  return 0;
}
