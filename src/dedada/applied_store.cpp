#include "dedada/applied_store.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

#include "platform/platform.h"

namespace zyne::dedada {

namespace {

namespace fs = std::filesystem;

// The program writes at most a few kilobytes; a file far beyond that is not one of ours, and
// reading it whole on the window's thread would stall the window.
constexpr std::size_t kLargestReadableFile = 1 << 20;

std::mutex& store_mutex() {
  static std::mutex mutex;
  return mutex;
}

fs::path store_folder() {
  return platform::roaming_app_data_dir().value_or(".") / "ZYNE Zazevi";
}

void create_folder(const fs::path& folder) {
  std::error_code ignored;
  fs::create_directories(folder, ignored);
}

fs::path sibling(const fs::path& file, std::string_view suffix) {
  fs::path path = file;
  path += suffix;
  return path;
}

// Holds the store for one read or one read-change-write against this process's threads (the
// mutex) and against every other copy of the program (the lock file beside applied.json). When
// the lock file cannot be had (a read-only folder, say), the store still works within this
// process: a write there would fail anyway, and a read of a replaced file is always whole.
class StoreLock {
 public:
  explicit StoreLock(const fs::path& file)
      : thread_lock_(store_mutex()), process_lock_(platform::lock_file(sibling(file, ".lock"))) {}

 private:
  std::lock_guard<std::mutex> thread_lock_;
  Result<std::unique_ptr<platform::FileLock>> process_lock_;
};

// The file's state as one read finds it. A file that exists but does not read by the rules
// (damaged text, a pipe or device in its place, too large) is `damaged`: its text reads as empty.
struct StoreText {
  std::optional<std::string> text;  // the bytes of a regular file within the size limit
  bool damaged = false;
};

StoreText read_store_text(const fs::path& file) {
  platform::FileBytes read = platform::read_regular_file(file, kLargestReadableFile);
  switch (read.kind) {
    case platform::FileBytes::Kind::kRead:
      return StoreText{std::move(read.bytes), false};
    case platform::FileBytes::Kind::kMissing:
      // Its folder may be missing too: created here rather than on every read, since a file
      // that opens proves the folder exists.
      create_folder(file.parent_path());
      return StoreText{std::nullopt, false};
    case platform::FileBytes::Kind::kUnreadable:
      break;
  }
  return StoreText{std::nullopt, true};
}

// What the user had is moved aside, not written over: one bad value, a trailing comma or an
// editor's byte-order mark would otherwise cost every other member. An older copy is replaced,
// so the folder never fills up.
void keep_damaged_file_aside(const fs::path& file) {
  static_cast<void>(platform::move_file(file, sibling(file, ".damaged")));
}

// A read-only file keeps its damage too: the write that follows is refused anyway.
bool is_read_only(const fs::path& file) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(file, error);
  return !error && fs::is_regular_file(status) &&
         (status.permissions() & fs::perms::owner_write) == fs::perms::none;
}

}  // namespace

fs::path applied_path() {
  const fs::path folder = store_folder();
  create_folder(folder);
  return folder / "applied.json";
}

AppliedMap load_applied() {
  const fs::path file = store_folder() / "applied.json";
  const StoreLock lock(file);
  const StoreText read = read_store_text(file);
  return read.text ? parse_applied_json(*read.text).value_or(AppliedMap{}) : AppliedMap{};
}

bool applied_status(std::string_view id) {
  const fs::path file = store_folder() / "applied.json";
  const StoreLock lock(file);
  const StoreText read = read_store_text(file);
  return read.text && applied_value(*read.text, id);
}

void set_applied(std::string_view id, bool applied) {
  const fs::path file = applied_path();
  const StoreLock lock(file);
  const StoreText read = read_store_text(file);
  std::optional<AppliedMap> map = read.text ? parse_applied_json(*read.text) : AppliedMap{};
  if (read.damaged || !map) {
    if (!is_read_only(file)) {
      keep_damaged_file_aside(file);
    }
    map.emplace();
  }
  map->insert_or_assign(std::string(id), applied);
  // A failed write (a read-only file among the causes) is dropped on purpose: the store never
  // fails its caller.
  static_cast<void>(platform::replace_file(file, format_applied_json(*map)));
}

}  // namespace zyne::dedada
