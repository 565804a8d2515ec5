// Finds the program's top-level dialog by its title ("Error" unless a second argument names
// another), prints the class and text of each of its controls (UTF-8, one "class: text" line
// each) and presses its OK button, or the button whose text a third argument gives, as a user
// would. Exits 0 once pressed, 1 when no such window (or button) appears within the time given in
// seconds (first argument, 30 by default).

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/win32/wide_text.h"

namespace {

using zyne::platform::win32::to_utf8;
using zyne::platform::win32::to_wide;

std::wstring window_text(HWND window) {
  const auto length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const auto copied = SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(text.size()),
                                   reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(copied));
  return text;
}

struct Search {
  std::wstring button;  // empty: the OK button
  HWND found = nullptr;
};

BOOL CALLBACK print_control(HWND control, LPARAM data) {
  auto& search = *reinterpret_cast<Search*>(data);
  wchar_t name[64] = {};
  GetClassNameW(control, name, 64);
  const std::wstring text = window_text(control);
  std::printf("%s: %s\n", to_utf8(name).c_str(), to_utf8(text).c_str());
  if (search.button.empty() ? GetDlgCtrlID(control) == IDOK : text == search.button) {
    search.found = control;
  }
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
  const std::wstring title = argc > 2 ? to_wide(argv[2]) : L"Error";
  Search search;
  search.button = argc > 3 ? to_wide(argv[3]) : L"";
  HWND dialog = nullptr;
  // A dialog of that title that is still being laid out, or one closing after an earlier answer,
  // has no such button yet: looked for again until one has it.
  for (int waited = 0; waited < seconds * 10; ++waited, Sleep(100)) {
    dialog = FindWindowW(nullptr, title.c_str());
    if (dialog == nullptr) {
      continue;
    }
    Sleep(300);  // let the dialog finish laying out its controls
    search.found = nullptr;
    EnumChildWindows(dialog, &print_control, reinterpret_cast<LPARAM>(&search));
    std::fflush(stdout);
    if (search.found != nullptr || search.button.empty()) {
      break;
    }
    dialog = nullptr;
  }
  if (dialog == nullptr) {
    std::printf("no window titled %s%s%s\n", to_utf8(title).c_str(),
                search.button.empty() ? "" : " with the button ", to_utf8(search.button).c_str());
    return 1;
  }
  const int id = search.found != nullptr ? GetDlgCtrlID(search.found) : IDOK;
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(search.found));
  // Gone before this ends, so that a probe run next finds only a dialog shown after this answer.
  for (int waited = 0; IsWindow(dialog) && waited < seconds * 10; ++waited) {
    Sleep(100);
  }
  return 0;
}
