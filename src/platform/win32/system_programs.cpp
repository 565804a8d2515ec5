#include "platform/win32/system_programs.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace zyne::platform::win32 {
namespace {

// Programs that do not sit in the system folder itself, by the name callers use.
struct SystemProgram {
  std::string_view name;
  std::wstring_view path_in_system_folder;
};
constexpr SystemProgram kSystemPrograms[] = {
    {"powershell", L"WindowsPowerShell\\v1.0\\powershell.exe"},
};

bool names_a_folder(std::string_view program) {
  return program.find_first_of("\\/:") != std::string_view::npos;
}

bool has_extension(std::string_view program) {
  return program.find('.') != std::string_view::npos;
}

}  // namespace

std::optional<std::wstring> system_folder() {
  wchar_t buffer[MAX_PATH];
  const UINT length = ::GetSystemDirectoryW(buffer, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) {
    return std::nullopt;
  }
  std::wstring folder(buffer, length);
  if (folder.back() == L'\\') {
    folder.pop_back();
  }
  return folder;
}

std::optional<std::wstring> resolve_program(std::string_view program) {
  if (names_a_folder(program)) {
    return to_wide(program);
  }
  std::optional<std::wstring> folder = system_folder();
  if (!folder) {
    return std::nullopt;
  }
  for (const SystemProgram& known : kSystemPrograms) {
    if (known.name == program) {
      return *folder + L"\\" + std::wstring(known.path_in_system_folder);
    }
  }
  return *folder + L"\\" + to_wide(program) + (has_extension(program) ? L"" : L".exe");
}

}  // namespace zyne::platform::win32
