// The control of the planted-DLL test: a program that imports pdh.dll and dwmapi.dll the way the
// program once did. Under the same Wine it must load the DLLs planted beside it, which shows that
// the test's planting works, so that the program's not loading them means something.

#include <windows.h>
// After windows.h:
#include <dwmapi.h>
#include <pdh.h>

int main() {
  PDH_HQUERY query = nullptr;
  if (PdhOpenQueryA(nullptr, 0, &query) == ERROR_SUCCESS) {
    PdhCloseQuery(query);
  }
  const MARGINS margins{0, 0, 0, 0};
  DwmExtendFrameIntoClientArea(nullptr, &margins);
  return 0;
}
