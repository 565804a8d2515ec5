// Stands in for a browser, mail or phone program: registered as the handler of the schemes the
// test opens, it appends one line per start to link-recorder.txt beside itself: the address it
// was given, a tab, and the program file name of the process that started it.

// windows.h first: tlhelp32.h builds on its definitions.
// clang-format off
#include <windows.h>
#include <tlhelp32.h>
// clang-format on

#include <string>

namespace {

std::wstring parent_name() {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) {
    return L"?";
  }
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  DWORD parent = 0;
  for (BOOL more = Process32FirstW(snapshot, &entry); more;
       more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ProcessID == GetCurrentProcessId()) {
      parent = entry.th32ParentProcessID;
    }
  }
  std::wstring name = L"?";
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more;
       more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ProcessID == parent) {
      name = entry.szExeFile;
    }
  }
  CloseHandle(snapshot);
  return name;
}

}  // namespace

// A window program, so that Wine starts no console host beside it and the test counts the
// handler's start alone.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const int argc = __argc;
  wchar_t** argv = __wargv;
  wchar_t own[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, own, MAX_PATH);
  std::wstring record(own, length);
  record = record.substr(0, record.find_last_of(L'\\') + 1) + L"link-recorder.txt";
  std::wstring line = argc > 1 ? argv[1] : L"";
  line += L"\t" + parent_name() + L"\n";
  const int size = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), bytes.data(), size,
                      nullptr, nullptr);
  const HANDLE file =
      CreateFileW(record.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return 1;
  }
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return 0;
}
