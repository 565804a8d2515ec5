#pragma once

// The one thing the profile commands need from a window: the system's own dialog that asks the
// user which file to open or where to save. The commands never take a path from the page; the
// path comes only from what the user picked here.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/result.h"

namespace zyne::host {

enum class FileDialogKind { kOpenProfile, kSaveProfile };

struct FileDialogRequest {
  FileDialogKind kind = FileDialogKind::kOpenProfile;
  // The name the save dialog proposes ("my-set-up.zyne.json"); empty for the open dialog.
  std::string suggested_name;
};

// The path the user chose, nothing when they cancelled, or why no dialog could be shown.
using FileDialogAnswer = Result<std::optional<std::filesystem::path>>;

// Shows the dialog modal to the main window and waits for the user. Called on a pool worker,
// never on the window thread (which must stay free to run the dialog).
using FileDialogs = std::function<FileDialogAnswer(const FileDialogRequest&)>;

// For a program without a window (zyne-headless): every request answers this error.
inline constexpr const char* kNoWindowForDialogs =
    "no window to choose a file in: zyne-headless takes a profile's path on its command line";
FileDialogs no_file_dialogs();

}  // namespace zyne::host
