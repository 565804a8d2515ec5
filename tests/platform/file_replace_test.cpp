// replace_file and append_line against a real folder.

#include <gtest/gtest.h>
#include <unistd.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"

namespace zyne::platform {
namespace {

namespace fs = std::filesystem;

class ReplaceFile : public testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    folder_ = fs::temp_directory_path() / ("zyne-replace-" + std::to_string(random()));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(file(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(folder_, ignored);
  }

  fs::path file() const { return folder_ / "applied.json"; }
  const fs::path& folder() const { return folder_; }

  void write(std::string_view bytes) const {
    std::ofstream out(file(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::string read() const {
    std::ifstream in(file(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
      found.push_back(entry.path().filename().string());
    }
    return found;
  }

 private:
  fs::path folder_;
};

TEST_F(ReplaceFile, CreatesOrReplacesAndLeavesNothingElse) {
  const std::string large(100000, 'x');
  for (const std::string& contents :
       {std::string("{}"), std::string(), large, std::string("a\0b", 3)}) {
    ASSERT_TRUE(replace_file(file(), contents).ok());
    EXPECT_EQ(read(), contents);
    EXPECT_EQ(names(), std::vector<std::string>{"applied.json"});
  }
}

// With one fixed temporary name, one writer could rename another's half-written file into place.
TEST_F(ReplaceFile, WritersAtTheSameMomentEachPutAWholeFileInPlace) {
  std::vector<std::string> contents;
  for (int writer = 0; writer < 8; ++writer) {
    contents.push_back(std::string(20000, static_cast<char>('a' + writer)));
  }
  std::atomic<int> failures = 0;
  std::vector<std::thread> writers;
  for (const std::string& text : contents) {
    writers.emplace_back([&] {
      for (int i = 0; i < 20; ++i) {
        failures += replace_file(file(), text).ok() ? 0 : 1;
      }
    });
  }
  for (std::thread& writer : writers) {
    writer.join();
  }
  EXPECT_EQ(failures, 0);
  EXPECT_NE(std::find(contents.begin(), contents.end(), read()), contents.end());
  EXPECT_EQ(names(), std::vector<std::string>{"applied.json"});
}

TEST_F(ReplaceFile, ReadOnlyFileStaysAsItIs) {
  write("old");
  fs::permissions(file(), fs::perms::owner_read);
  const FileResult<void> replaced = replace_file(file(), "new");
  ASSERT_FALSE(replaced.ok());
  EXPECT_EQ(replaced.failure().fault, FileFault::kReadOnly);
  EXPECT_EQ(read(), "old");
  EXPECT_EQ(names(), std::vector<std::string>{"applied.json"});
}

TEST_F(ReplaceFile, FailureLeavesNoTemporaryFile) {
  fs::create_directory(file());  // a folder cannot be replaced by a file
  const FileResult<void> replaced = replace_file(file(), "new");
  ASSERT_FALSE(replaced.ok());
  EXPECT_NE(replaced.error().find("rename"), std::string::npos) << replaced.error();
  EXPECT_EQ(names(), std::vector<std::string>{"applied.json"});
  EXPECT_TRUE(fs::is_directory(file()));
}

TEST_F(ReplaceFile, MissingFolderFails) {
  const fs::path missing = folder() / "missing" / "applied.json";
  const FileResult<void> replaced = replace_file(missing, "new");
  ASSERT_FALSE(replaced.ok());
#ifdef _WIN32
  EXPECT_TRUE(replaced.error().starts_with("cannot open the folder: ")) << replaced.error();
#else
  EXPECT_EQ(replaced.error(), "cannot open the folder: No such file or directory");
#endif
  EXPECT_FALSE(fs::exists(missing.parent_path()));
  EXPECT_TRUE(names().empty());
}

// A writer killed between creating its temporary file and the rename leaves the file behind;
// the next write clears it away, but never a file that a running writer may still rename.
TEST_F(ReplaceFile, RemovesTheTemporaryFilesOfKilledWriters) {
#ifdef _WIN32
  GTEST_SKIP() << "the writer that is gone is a POSIX shell's process here";
#endif
  const Result<ChildOutput> finished = run_child("sh", {"-c", "echo $$"});
  ASSERT_TRUE(finished.ok()) << finished.error();
  const std::string gone = finished.value().out.substr(0, finished.value().out.find('\n'));
  const std::string running = std::to_string(::getpid());
  const auto touch = [this](const std::string& name) {
    std::ofstream(folder() / name) << "{\"half";
  };
  touch("applied.json." + gone + "-0.tmp");
  touch("applied.json." + running + "-900.tmp");
  fs::last_write_time(folder() / ("applied.json." + running + "-900.tmp"),
                      fs::file_time_type::clock::now() - std::chrono::minutes(2));
  touch("applied.json." + running + "-901.tmp");  // a write still going on
  touch("other.json." + gone + "-0.tmp");         // another file's
  touch("applied.json.damaged");
  touch("applied.json.lock");
  touch("applied.json.x-1.tmp");

  ASSERT_TRUE(replace_file(file(), "{}").ok());

  std::vector<std::string> left = names();
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left,
            (std::vector<std::string>{"applied.json", "applied.json." + running + "-901.tmp",
                                      "applied.json.damaged", "applied.json.lock",
                                      "applied.json.x-1.tmp", "other.json." + gone + "-0.tmp"}));
}

TEST_F(ReplaceFile, ReadsOnlyRegularFilesWithinTheLimit) {
  EXPECT_EQ(read_regular_file(file(), 10).kind, FileBytes::Kind::kMissing);
  write("0123456789");
  const FileBytes whole = read_regular_file(file(), 10);
  EXPECT_EQ(whole.kind, FileBytes::Kind::kRead);
  EXPECT_EQ(whole.bytes, "0123456789");
  EXPECT_EQ(read_regular_file(file(), 9).kind, FileBytes::Kind::kUnreadable);
#ifndef _WIN32
  // Devices and links are POSIX's; the folder below is the case both systems have.
  fs::remove(file());
  fs::create_symlink("/dev/zero", file());
  EXPECT_EQ(read_regular_file(file(), 10).kind, FileBytes::Kind::kUnreadable);
  fs::remove(file());
  fs::create_symlink(folder() / "nowhere", file());
  EXPECT_EQ(read_regular_file(file(), 10).kind, FileBytes::Kind::kUnreadable);
#endif
  fs::remove(file());
  fs::create_directory(file());
  EXPECT_EQ(read_regular_file(file(), 10).kind, FileBytes::Kind::kUnreadable);
}

// A slice reads what lies at its offset, fewer bytes at the file's end, and a stamp that tells
// an append, a write over at the same size and a replace apart from the file as it was.
TEST_F(ReplaceFile, SlicesReadWhereAskedWithAStampThatTellsChangesApart) {
  EXPECT_EQ(read_file_slice(file(), 0, 4).kind, FileBytes::Kind::kMissing);
  write("012345678\n");
  const FileSlice middle = read_file_slice(file(), 3, 4);
  ASSERT_EQ(middle.kind, FileBytes::Kind::kRead);
  EXPECT_EQ(middle.bytes, "3456");
  EXPECT_EQ(middle.stamp.size, 10u);
  EXPECT_EQ(read_file_slice(file(), 8, 4).bytes, "8\n");
  EXPECT_EQ(read_file_slice(file(), 12, 4).bytes, "");
  EXPECT_EQ(read_file_slice(file(), 0, 0).stamp, middle.stamp);

  ASSERT_TRUE(append_line(file(), "ab\n").ok());
  const FileStamp appended = read_file_slice(file(), 0, 0).stamp;
  EXPECT_EQ(appended.size, 13u);
  EXPECT_EQ(appended.volume, middle.stamp.volume);
  EXPECT_EQ(appended.file, middle.stamp.file) << "the same file, grown";

  ASSERT_TRUE(replace_file(file(), "0123456789ab\n").ok());
  const FileStamp replaced = read_file_slice(file(), 0, 0).stamp;
  EXPECT_EQ(replaced.size, appended.size);
  EXPECT_NE(replaced, appended) << "another file of the same size";

  fs::remove(file());
  fs::create_directory(file());
  EXPECT_EQ(read_file_slice(file(), 0, 4).kind, FileBytes::Kind::kUnreadable);
}

// flock belongs to the open file, so a second open in this process is refused just as another
// process would be: at once, never waiting.
TEST_F(ReplaceFile, FileLockIsHeldUntilItsOwnerGoes) {
  const fs::path lock_path = folder() / "applied.json.lock";
  FileResult<std::unique_ptr<FileLock>> held = try_lock_file(lock_path);
  ASSERT_TRUE(held.ok()) << held.error();
  const FileResult<std::unique_ptr<FileLock>> second = try_lock_file(lock_path);
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.failure().fault, FileFault::kBusy);
  held.value().reset();
  EXPECT_TRUE(try_lock_file(lock_path).ok());
  EXPECT_FALSE(try_lock_file(folder() / "missing" / "x.lock").ok());
}

// Read access is all the lock needs: a lock file made read-only (by the user, a tool, a copy
// from a backup) must not let copies of the program run past one another.
TEST_F(ReplaceFile, ReadOnlyLockFileStillLocks) {
  const fs::path lock_path = folder() / "applied.json.lock";
  std::ofstream(lock_path).close();
  fs::permissions(lock_path, fs::perms::owner_read);
  FileResult<std::unique_ptr<FileLock>> held = try_lock_file(lock_path);
  ASSERT_TRUE(held.ok()) << held.error();
  EXPECT_FALSE(try_lock_file(lock_path).ok());
  held.value().reset();
  EXPECT_TRUE(try_lock_file(lock_path).ok());
  fs::permissions(lock_path, fs::perms::owner_all);
}

// Something else than a regular file in the lock file's place is an error at once, never a lock
// to wait for: a pipe would hold the open until a writer came.
TEST_F(ReplaceFile, ALockFileThatIsNoRegularFileIsRefusedAtOnce) {
  const fs::path lock_path = folder() / "applied.json.lock";
  fs::create_directory(lock_path);
  const FileResult<std::unique_ptr<FileLock>> folder_lock = try_lock_file(lock_path);
  ASSERT_FALSE(folder_lock.ok());
  EXPECT_NE(folder_lock.failure().fault, FileFault::kBusy);
#ifndef _WIN32
  fs::remove(lock_path);
  ASSERT_EQ(::mkfifo(lock_path.c_str(), 0600), 0);
  const FileResult<std::unique_ptr<FileLock>> pipe_lock = try_lock_file(lock_path);
  ASSERT_FALSE(pipe_lock.ok());
  EXPECT_EQ(pipe_lock.failure().fault, FileFault::kOther);
  EXPECT_EQ(pipe_lock.error(), "the lock file is not a regular file");
#endif
}

#ifndef _WIN32
// The program runs elevated in a folder that the user controls: a link in the folder's or the
// lock file's place is refused, never followed.
TEST_F(ReplaceFile, LinksAreNeverWrittenThrough) {
  fs::create_directory(folder() / "elsewhere");
  fs::create_directory_symlink(folder() / "elsewhere", folder() / "linked");
  const FileResult<void> replaced = replace_file(folder() / "linked" / "applied.json", "{}");
  ASSERT_FALSE(replaced.ok());
  EXPECT_EQ(replaced.failure().fault, FileFault::kLink);
  EXPECT_TRUE(fs::is_empty(folder() / "elsewhere"));
  EXPECT_TRUE(is_link(folder() / "linked"));
  EXPECT_FALSE(is_link(folder() / "elsewhere"));

  fs::create_symlink(folder() / "elsewhere" / "target.lock", folder() / "applied.json.lock");
  const FileResult<std::unique_ptr<FileLock>> locked =
      try_lock_file(folder() / "applied.json.lock");
  ASSERT_FALSE(locked.ok());
  EXPECT_EQ(locked.failure().fault, FileFault::kLink);
  EXPECT_TRUE(fs::is_empty(folder() / "elsewhere"));
}

// A cleaning tool may remove the lock file while one copy holds it; the next copy must then lock
// the file that a later copy would find, not the removed one.
TEST_F(ReplaceFile, ALockWhoseFileWasRemovedIsTakenOnTheNewFile) {
  const fs::path lock_path = folder() / "applied.json.lock";
  FileResult<std::unique_ptr<FileLock>> first = try_lock_file(lock_path);
  ASSERT_TRUE(first.ok()) << first.error();
  fs::remove(lock_path);
  FileResult<std::unique_ptr<FileLock>> second = try_lock_file(lock_path);
  ASSERT_TRUE(second.ok()) << second.error();
  first.value().reset();
  // A third copy finds the file at the path, which the second holds.
  const FileResult<std::unique_ptr<FileLock>> third = try_lock_file(lock_path);
  ASSERT_FALSE(third.ok());
  EXPECT_EQ(third.failure().fault, FileFault::kBusy);
  second.value().reset();
  EXPECT_TRUE(try_lock_file(lock_path).ok());
}
#endif

// append_line against the same real folder.
using AppendLine = ReplaceFile;

// Each case starts from a file's bytes (nothing: no file) and appends "b\n".
TEST_F(AppendLine, AppendsAWholeLineAndEndsATornOneFirst) {
  struct Case {
    std::optional<std::string> before;
    std::string after;
  };
  for (const Case& c : std::vector<Case>{
           {std::nullopt, "b\n"},
           {"", "b\n"},
           {"a\n", "a\nb\n"},
           {"a\nhalf a li", "a\nhalf a li\nb\n"},
       }) {
    std::error_code ignored;
    fs::remove(file(), ignored);
    if (c.before) {
      write(*c.before);
    }
    const FileResult<std::uint64_t> appended = append_line(file(), "b\n");
    ASSERT_TRUE(appended.ok()) << appended.error();
    EXPECT_EQ(read(), c.after);
    EXPECT_EQ(appended.value(), c.after.size());
  }
}

TEST_F(AppendLine, RefusesAReadOnlyFileAndAFolderChangingNothing) {
  write("a\n");
  fs::permissions(file(), fs::perms::owner_read);
  const FileResult<std::uint64_t> read_only = append_line(file(), "b\n");
  ASSERT_FALSE(read_only.ok());
  EXPECT_EQ(read_only.failure().fault, FileFault::kReadOnly);
  EXPECT_EQ(read(), "a\n");
  fs::permissions(file(), fs::perms::owner_all);
  fs::remove(file());
  fs::create_directory(file());
  EXPECT_FALSE(append_line(file(), "b\n").ok());
  EXPECT_TRUE(fs::is_directory(file()));
}

}  // namespace
}  // namespace zyne::platform
