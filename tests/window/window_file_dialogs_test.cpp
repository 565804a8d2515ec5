// The blocking dialogs the profile commands call from a worker, over a stand-in window thread
// that runs posted tasks one by one, as a toolkit's main loop does.

#include "host/shell/window_file_dialogs.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

namespace zyne::host {
namespace {

namespace fs = std::filesystem;

// Runs posted tasks on its own thread until destroyed; `drop` makes it discard them unrun, as a
// poster does once the window is gone.
class FakeWindowThread {
 public:
  FakeWindowThread() : thread_([this] { loop(); }) {}
  ~FakeWindowThread() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

  WindowThreadPoster poster() {
    return [this](std::function<void()> task) {
      std::lock_guard lock(mutex_);
      if (!drop_) {
        tasks_.push_back(std::move(task));
        wake_.notify_all();
      }
    };
  }
  void drop_tasks() {
    std::lock_guard lock(mutex_);
    drop_ = true;
  }
  std::thread::id id() const { return thread_.get_id(); }

 private:
  void loop() {
    std::unique_lock lock(mutex_);
    while (true) {
      wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      if (tasks_.empty()) {
        return;
      }
      std::function<void()> task = std::move(tasks_.front());
      tasks_.pop_front();
      lock.unlock();
      task();
      task = nullptr;
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  bool drop_ = false;
  std::thread thread_;
};

TEST(WindowFileDialogs, ShowsTheDialogOnTheWindowThreadAndWaitsForTheUser) {
  FakeWindowThread window;
  std::thread::id shown_on;
  std::string suggested;
  const FileDialogs dialogs = file_dialogs_on_window_thread(
      window.poster(), [&](const FileDialogRequest& request, FileDialogDone done) {
        shown_on = std::this_thread::get_id();
        suggested = request.suggested_name;
        done(std::optional<fs::path>("/home/me/lab.zyne.json"));
      });
  const FileDialogAnswer answer = dialogs({FileDialogKind::kSaveProfile, "lab.zyne.json"});
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(answer.value(), std::optional<fs::path>("/home/me/lab.zyne.json"));
  EXPECT_EQ(shown_on, window.id());
  EXPECT_EQ(suggested, "lab.zyne.json");
}

// The toolkit answers later, from its own loop, as GTK's response signal does.
TEST(WindowFileDialogs, WaitsForAnAnswerGivenLaterAndAllowsTheNextDialogAfterIt) {
  FakeWindowThread window;
  FileDialogDone pending;
  std::promise<void> shown;
  const FileDialogs dialogs = file_dialogs_on_window_thread(
      window.poster(), [&](const FileDialogRequest&, FileDialogDone done) {
        pending = std::move(done);
        shown.set_value();
      });
  auto first = std::async(std::launch::async, [&] {
    return dialogs({FileDialogKind::kOpenProfile, {}});
  });
  shown.get_future().wait();
  // A second request while the first dialog is open is refused at once.
  const FileDialogAnswer second = dialogs({FileDialogKind::kOpenProfile, {}});
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error(), kDialogAlreadyOpen);

  window.poster()([&] { std::exchange(pending, nullptr)(std::optional<fs::path>()); });
  const FileDialogAnswer cancelled = first.get();
  ASSERT_TRUE(cancelled);
  EXPECT_FALSE(cancelled.value().has_value());

  shown = std::promise<void>();
  auto third = std::async(std::launch::async, [&] {
    return dialogs({FileDialogKind::kOpenProfile, {}});
  });
  shown.get_future().wait();
  window.poster()([&] { std::exchange(pending, nullptr)(Error{"no portal"}); });
  const FileDialogAnswer failed = third.get();
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "no portal");
}

TEST(WindowFileDialogs, AnswersThatTheWindowIsGoneWhenNothingWillEverAnswer) {
  FakeWindowThread window;
  window.drop_tasks();
  bool shown = false;
  const FileDialogs dropped = file_dialogs_on_window_thread(
      window.poster(), [&](const FileDialogRequest&, FileDialogDone) { shown = true; });
  const FileDialogAnswer unposted = dropped({FileDialogKind::kOpenProfile, {}});
  ASSERT_FALSE(unposted);
  EXPECT_EQ(unposted.error(), kWindowGone);
  EXPECT_FALSE(shown);

  FakeWindowThread other;
  // A dialog that lets go of its callback without calling it.
  const FileDialogs forgetful = file_dialogs_on_window_thread(
      other.poster(), [](const FileDialogRequest&, FileDialogDone) {});
  const FileDialogAnswer forgotten = forgetful({FileDialogKind::kSaveProfile, "x.zyne.json"});
  ASSERT_FALSE(forgotten);
  EXPECT_EQ(forgotten.error(), kWindowGone);
}

TEST(LateFileDialogs, AnswersLikeHeadlessUntilAWindowIsAttached) {
  LateFileDialogs late;
  const FileDialogs dialogs = late.dialogs();
  const FileDialogAnswer before = dialogs({FileDialogKind::kOpenProfile, {}});
  ASSERT_FALSE(before);
  EXPECT_EQ(before.error(), kNoWindowForDialogs);
  late.attach([](const FileDialogRequest&) -> FileDialogAnswer {
    return std::optional<fs::path>("/tmp/a.zyne.json");
  });
  const FileDialogAnswer after = dialogs({FileDialogKind::kOpenProfile, {}});
  ASSERT_TRUE(after);
  EXPECT_EQ(after.value(), std::optional<fs::path>("/tmp/a.zyne.json"));
}

}  // namespace
}  // namespace zyne::host
