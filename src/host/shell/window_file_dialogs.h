#pragma once

// Turns a toolkit's file dialog, which lives on the window thread and answers through a callback,
// into the blocking FileDialogs that the profile commands call from a pool worker.

#include <functional>
#include <memory>
#include <mutex>

#include "host/profile_files/file_dialogs.h"
#include "host/shell/page_session.h"

namespace zyne::host {

// Shows the system's dialog for `request`, modal to the main window, without blocking the window
// thread; calls `done` exactly once, on the window thread, when the user has chosen or cancelled.
// Threads: called on the window thread only.
using FileDialogDone = std::function<void(FileDialogAnswer)>;
using ShowFileDialog = std::function<void(const FileDialogRequest& request, FileDialogDone done)>;

inline constexpr const char* kDialogAlreadyOpen = "a file dialog is already open";
inline constexpr const char* kWindowGone = "the window is closed";

// Each call posts the dialog to the window thread and waits for the user's answer. One dialog at
// a time: a request while one is open answers kDialogAlreadyOpen at once. When the posted task is
// dropped unrun (the window is gone), or `show` never calls back, the call answers kWindowGone
// instead of waiting for ever. Threads: call from any thread but the window thread.
FileDialogs file_dialogs_on_window_thread(WindowThreadPoster post, ShowFileDialog show);

// The program's FileDialogs, filled in once the window exists: the command table is built before
// the window, and a request before then (or in a program that never opens one) answers the
// headless error. Threads: any.
class LateFileDialogs {
 public:
  void attach(FileDialogs dialogs);
  FileDialogs dialogs();  // forwards to what is attached at the time of each call

 private:
  struct State {
    std::mutex mutex;
    FileDialogs target;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace zyne::host
