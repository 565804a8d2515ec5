#include "host/shell/window_file_dialogs.h"

#include <atomic>
#include <condition_variable>
#include <optional>
#include <utility>

namespace zyne::host {
namespace {

// One request's answer, handed from the window thread to the waiting worker.
struct Pending {
  std::mutex mutex;
  std::condition_variable answered;
  std::optional<FileDialogAnswer> answer;

  void give(FileDialogAnswer value) {
    {
      std::lock_guard lock(mutex);
      if (answer) {
        return;  // only the first answer counts
      }
      answer = std::move(value);
    }
    answered.notify_all();
  }

  FileDialogAnswer wait() {
    std::unique_lock lock(mutex);
    answered.wait(lock, [this] { return answer.has_value(); });
    return std::move(*answer);
  }
};

// Owned by the posted task and by the dialog's callback: when the last of them is destroyed
// without an answer given, the worker is told the window is gone rather than left waiting.
class AnswerOnce {
 public:
  explicit AnswerOnce(std::shared_ptr<Pending> pending) : pending_(std::move(pending)) {}
  ~AnswerOnce() { pending_->give(Error{kWindowGone}); }
  AnswerOnce(const AnswerOnce&) = delete;
  AnswerOnce& operator=(const AnswerOnce&) = delete;
  void give(FileDialogAnswer answer) { pending_->give(std::move(answer)); }

 private:
  std::shared_ptr<Pending> pending_;
};

}  // namespace

FileDialogs file_dialogs_on_window_thread(WindowThreadPoster post, ShowFileDialog show) {
  auto open = std::make_shared<std::atomic<bool>>(false);
  return [post = std::move(post), show = std::move(show),
          open](const FileDialogRequest& request) -> FileDialogAnswer {
    if (open->exchange(true)) {
      return Error{kDialogAlreadyOpen};
    }
    auto pending = std::make_shared<Pending>();
    {
      auto once = std::make_shared<AnswerOnce>(pending);
      post([show, request, once]() mutable {
        show(request, [once](FileDialogAnswer answer) { once->give(std::move(answer)); });
      });
    }
    FileDialogAnswer answer = pending->wait();
    open->store(false);
    return answer;
  };
}

void LateFileDialogs::attach(FileDialogs dialogs) {
  std::lock_guard lock(state_->mutex);
  state_->target = std::move(dialogs);
}

FileDialogs LateFileDialogs::dialogs() {
  return [state = state_](const FileDialogRequest& request) -> FileDialogAnswer {
    FileDialogs target;
    {
      std::lock_guard lock(state->mutex);
      target = state->target;
    }
    if (!target) {
      return Error{kNoWindowForDialogs};
    }
    return target(request);
  };
}

}  // namespace zyne::host
