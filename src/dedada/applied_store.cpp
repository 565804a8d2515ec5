#include "dedada/applied_store.h"

#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

#include "platform/platform.h"

namespace zyne::dedada {

namespace {

namespace fs = std::filesystem;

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

std::optional<std::string> read_whole_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  std::string text;
  char chunk[4096];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    text.append(chunk, static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) {
    return std::nullopt;
  }
  return text;
}

// The file's text, or nothing. A file that opens proves its folder exists, so the folder is
// created only when the read fails: the same outcome as creating it on every call, without a
// system call per status read.
std::optional<std::string> read_store_text() {
  const fs::path folder = store_folder();
  std::optional<std::string> text = read_whole_file(folder / "applied.json");
  if (!text) {
    create_folder(folder);
  }
  return text;
}

AppliedMap load_applied_unlocked() {
  const std::optional<std::string> text = read_store_text();
  if (!text) {
    return {};
  }
  return parse_applied_json(*text).value_or(AppliedMap{});
}

}  // namespace

fs::path applied_path() {
  const fs::path folder = store_folder();
  create_folder(folder);
  return folder / "applied.json";
}

AppliedMap load_applied() {
  const std::lock_guard lock(store_mutex());
  return load_applied_unlocked();
}

bool applied_status(std::string_view id) {
  const std::lock_guard lock(store_mutex());
  const std::optional<std::string> text = read_store_text();
  return text && applied_value(*text, id);
}

void set_applied(std::string_view id, bool applied) {
  const std::lock_guard lock(store_mutex());
  AppliedMap map = load_applied_unlocked();
  map.insert_or_assign(std::string(id), applied);
  // A failed write (a read-only file among the causes) is dropped on purpose: the store never
  // fails its caller.
  static_cast<void>(platform::replace_file(applied_path(), format_applied_json(map)));
}

}  // namespace zyne::dedada
