#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/platform.h"
#include "platform/posix/file_error.h"
#include "platform/posix/unique_handle.h"
#include "platform/posix/write_all.h"

namespace zyne::platform {
namespace {

using posix::UniqueFd;
using posix::write_all;

FileError failure(const std::string& what) {
  return posix::file_error(what, errno);
}

bool ends_in_line_feed(int fd, off_t size) {
  char last = '\n';
  return size == 0 || (::pread(fd, &last, 1, size - 1) == 1 && last == '\n');
}

}  // namespace

FileResult<std::uint64_t> append_line(const std::filesystem::path& path, std::string_view line) {
  // Checked before opening: root may write a file without write permission, and the user's
  // read-only mark must hold for the program as it does on Windows.
  struct stat existing {};
  if (::lstat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
      (existing.st_mode & S_IWUSR) == 0) {
    return FileError{"the file is read-only", FileFault::kReadOnly};
  }
  // O_NOFOLLOW: a link in the file's place is refused, never written through. O_NONBLOCK: a pipe
  // put there cannot stall the open; the check below refuses it.
  UniqueFd file(::open(path.c_str(),
                       O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
  if (!file) {
    return failure("cannot open the file");
  }
  struct stat opened {};
  if (::fstat(file.get(), &opened) != 0) {
    return failure("cannot read the file's size");
  }
  if (!S_ISREG(opened.st_mode)) {
    return FileError{"not a regular file", FileFault::kOther};
  }
  std::string bytes;
  if (!ends_in_line_feed(file.get(), opened.st_size)) {
    bytes += '\n';
  }
  bytes += line;
  if (!write_all(file.get(), bytes)) {
    return failure("cannot write the file");
  }
  if (::fsync(file.get()) != 0) {
    return failure("cannot flush the file");
  }
  if (opened.st_size == 0) {
    // A file this call may have made: its name is on the disk only once the folder is.
    const std::filesystem::path parent = path.parent_path();
    UniqueFd folder(
        ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder) {
      ::fsync(folder.get());
    }
  }
  return static_cast<std::uint64_t>(opened.st_size) + bytes.size();
}

}  // namespace zyne::platform
