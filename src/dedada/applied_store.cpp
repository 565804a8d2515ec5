#include "dedada/applied_store.h"

#include <mutex>
#include <system_error>

#include "dedada/file_replace.h"
#include "platform/platform.h"

namespace zyne::dedada {

namespace {

std::mutex& store_mutex() {
  static std::mutex mutex;
  return mutex;
}

AppliedMap load_applied_unlocked() {
  const std::optional<std::string> text = read_whole_file(applied_path());
  if (!text) {
    return {};
  }
  return parse_applied_json(*text).value_or(AppliedMap{});
}

}  // namespace

std::filesystem::path applied_path() {
  const std::filesystem::path base = platform::roaming_app_data_dir().value_or(".");
  const std::filesystem::path folder = base / "ZYNE Zazevi";
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  return folder / "applied.json";
}

AppliedMap load_applied() {
  const std::lock_guard lock(store_mutex());
  return load_applied_unlocked();
}

void set_applied(std::string_view id, bool applied) {
  const std::lock_guard lock(store_mutex());
  AppliedMap map = load_applied_unlocked();
  map.insert_or_assign(std::string(id), applied);
  // A failed write is dropped on purpose: the store never fails its caller.
  static_cast<void>(replace_file_contents(applied_path(), format_applied_json(map)));
}

}  // namespace zyne::dedada
