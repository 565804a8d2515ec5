#include "host/shell/webview2/file_dialog.h"

#include <shobjidl.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "host/shell/webview2/co_task_text.h"
#include "host/shell/webview2/com_callback.h"
#include "platform/win32/wide_text.h"

namespace zyne::host {
namespace {

using webview2::ComRef;
using webview2::CoTaskText;

Error dialog_error(const char* what, HRESULT result) {
  char code[16];
  wsprintfA(code, "0x%08lX", static_cast<unsigned long>(result));
  return Error{std::string("the file dialog ") + what + " (" + code + ")"};
}

ComRef<IFileDialog> create_dialog(bool saving) {
  void* out = nullptr;
  const HRESULT result = saving ? CoCreateInstance(CLSID_FileSaveDialog, nullptr,
                                                   CLSCTX_INPROC_SERVER, IID_IFileSaveDialog, &out)
                                : CoCreateInstance(CLSID_FileOpenDialog, nullptr,
                                                   CLSCTX_INPROC_SERVER, IID_IFileOpenDialog, &out);
  return SUCCEEDED(result) ? ComRef<IFileDialog>(static_cast<IFileDialog*>(out))
                           : ComRef<IFileDialog>();
}

// Only real files: no library items or virtual folders, which have no path to read or write.
void set_up(IFileDialog* dialog, const FileDialogRequest& request, bool saving) {
  static const COMDLG_FILTERSPEC kFilter[] = {{L"ZYNE profiles (*.zyne.json)", L"*.zyne.json"}};
  dialog->SetFileTypes(1, kFilter);
  dialog->SetFileTypeIndex(1);
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  options |= FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR;
  options |= saving ? FOS_OVERWRITEPROMPT : (FOS_FILEMUSTEXIST | FOS_PATHMUSTEXIST);
  dialog->SetOptions(options);
  dialog->SetTitle(saving ? L"Export my set-up" : L"Import a profile");
  if (saving) {
    // Adds ".json" to a name typed without an extension; the suggested name carries the rest.
    dialog->SetDefaultExtension(L"json");
    dialog->SetFileName(platform::win32::to_wide(request.suggested_name).c_str());
  }
}

FileDialogAnswer choose(HWND owner, const FileDialogRequest& request) {
  const bool saving = request.kind == FileDialogKind::kSaveProfile;
  ComRef<IFileDialog> dialog = create_dialog(saving);
  if (!dialog) {
    return Error{"the file dialog cannot be created"};
  }
  set_up(dialog.get(), request, saving);
  const HRESULT shown = dialog.get()->Show(owner);
  if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED)) {
    return std::optional<std::filesystem::path>{};
  }
  if (FAILED(shown)) {
    return dialog_error("failed", shown);
  }
  IShellItem* raw_item = nullptr;
  if (FAILED(dialog.get()->GetResult(&raw_item)) || raw_item == nullptr) {
    return Error{"the file dialog gave no file"};
  }
  const ComRef<IShellItem> item(raw_item);
  wchar_t* raw_path = nullptr;
  const HRESULT named = item.get()->GetDisplayName(SIGDN_FILESYSPATH, &raw_path);
  if (FAILED(named) || raw_path == nullptr) {
    return Error{"the chosen file is not on this computer"};
  }
  const CoTaskText path(raw_path);
  return std::optional<std::filesystem::path>{std::filesystem::path(path.get())};
}

}  // namespace

void show_win32_file_dialog(HWND owner, const FileDialogRequest& request, FileDialogDone done) {
  done(choose(owner, request));
}

}  // namespace zyne::host
