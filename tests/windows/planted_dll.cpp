// A DLL planted beside a program under a system DLL's name (pdh.dll, dwmapi.dll, ...): when
// loaded, it writes "<its own path>.loaded", so that a test sees whether the program loaded it
// instead of the system's. It exports the functions that the program imported from those DLLs
// before it opened them itself, so that a program still importing them would start and load it
// rather than fail at once.

#include <windows.h>

#include <string>

namespace {

void leave_marker(HMODULE self) {
  std::wstring path(MAX_PATH, L'\0');
  const DWORD length = GetModuleFileNameW(self, path.data(), static_cast<DWORD>(path.size()));
  if (length == 0 || length >= path.size()) {
    return;
  }
  path.resize(length);
  path += L".loaded";
  const HANDLE marker = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (marker != INVALID_HANDLE_VALUE) {
    CloseHandle(marker);
  }
}

// Every export fails, as a missing service would.
constexpr LONG kFailure = static_cast<LONG>(ERROR_NOT_SUPPORTED);

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    leave_marker(self);
  }
  return TRUE;
}

// pdh.dll
__declspec(dllexport) LONG WINAPI PdhOpenQueryA(const char*, DWORD_PTR, void** query) {
  *query = nullptr;
  return kFailure;
}
__declspec(dllexport) LONG WINAPI
    PdhAddEnglishCounterW(void*, const wchar_t*, DWORD_PTR, void** counter) {
  *counter = nullptr;
  return kFailure;
}
__declspec(dllexport) LONG WINAPI PdhCollectQueryData(void*) {
  return kFailure;
}
__declspec(dllexport) LONG WINAPI PdhGetFormattedCounterValue(void*, DWORD, DWORD*, void*) {
  return kFailure;
}
__declspec(dllexport) LONG WINAPI PdhRemoveCounter(void*) {
  return kFailure;
}
__declspec(dllexport) LONG WINAPI PdhCloseQuery(void*) {
  return kFailure;
}

// dwmapi.dll
__declspec(dllexport) HRESULT WINAPI DwmExtendFrameIntoClientArea(HWND, const void*) {
  return E_NOTIMPL;
}

}  // extern "C"
