#include "dedada/store_file.h"

#include <system_error>

#include "dedada/store_lock.h"

namespace zyne::dedada {

namespace fs = std::filesystem;

platform::FileBytes read_store_file(const fs::path& file, std::size_t limit,
                                    std::chrono::milliseconds wait) {
  return wait_out(
      wait, [&] { return platform::read_regular_file(file, limit); },
      [](const platform::FileBytes& bytes) {
        return bytes.kind == platform::FileBytes::Kind::kBusy ||
               bytes.kind == platform::FileBytes::Kind::kDenied;
      });
}

bool is_read_only_file(const fs::path& file) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(file, error);
  return !error && fs::is_regular_file(status) &&
         (status.permissions() & fs::perms::owner_write) == fs::perms::none;
}

}  // namespace zyne::dedada
