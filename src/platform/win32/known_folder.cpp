// windows.h first: the other system headers build on its definitions.
// clang-format off
#include <windows.h>
#include <shlobj.h>
// clang-format on

#include "platform/win32/known_folder.h"

#include "platform/unique_handle.h"

namespace zyne::platform::win32 {
namespace {

void free_co_task_text(wchar_t* text) {
  ::CoTaskMemFree(text);
}
using CoTaskText = zyne::UniqueHandle<wchar_t*, free_co_task_text, nullptr>;

}  // namespace

std::optional<std::filesystem::path> known_folder_path(const KNOWNFOLDERID& id, DWORD flags) {
  wchar_t* folder = nullptr;
  const HRESULT result = ::SHGetKnownFolderPath(id, flags, nullptr, &folder);
  const CoTaskText owned(folder);  // allocated even when the call fails
  if (FAILED(result) || folder == nullptr) {
    return std::nullopt;
  }
  return std::filesystem::path(folder);
}

}  // namespace zyne::platform::win32
