#include "dedada/file_replace.h"

#include <fstream>
#include <system_error>

namespace zyne::dedada {

namespace {

namespace fs = std::filesystem;

// Renaming over a file ignores its own write permission on POSIX, so a read-only file is checked
// for here; on Windows the rename itself refuses it.
bool is_read_only(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (error || !fs::exists(status)) {
    return false;
  }
  return (status.permissions() & fs::perms::owner_write) == fs::perms::none;
}

bool write_new_file(const fs::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    return false;
  }
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.flush();
  out.close();
  return !out.fail();
}

}  // namespace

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

bool replace_file_contents(const fs::path& path, std::string_view text) {
  if (is_read_only(path)) {
    return false;
  }
  fs::path temporary = path;
  temporary += ".tmp";
  std::error_code error;
  if (!write_new_file(temporary, text)) {
    fs::remove(temporary, error);
    return false;
  }
  fs::rename(temporary, path, error);
  if (error) {
    fs::remove(temporary, error);
    return false;
  }
  return true;
}

}  // namespace zyne::dedada
