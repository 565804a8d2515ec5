// A stand-in for powershell.exe that answers True to every script, as answer_true does, but takes
// a second and a half over every script but the elevation check, as a tweak's PowerShell would:
// long enough to be still running when a test makes the page's process fail.

#include <windows.h>

#include <cstdio>
#include <cwchar>

int main() {
  if (std::wcsstr(GetCommandLineW(), L"IsInRole") == nullptr) {
    Sleep(1500);
  }
  std::puts("True");
  return 0;
}
