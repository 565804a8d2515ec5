#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "platform/platform.h"
#include "platform/posix/error_text.h"
#include "platform/posix/unique_handle.h"
#include "platform/posix/write_all.h"
#include "platform/temporary_name.h"

namespace zyne::platform {
namespace {

using posix::UniqueFd;
using posix::write_all;

FileError failure(const std::string& what) {
  const int error = errno;
  return FileError{what + ": " + posix::error_text(error),
                   error == EACCES || error == EPERM ? FileFault::kDenied : FileFault::kOther};
}

// Removes the temporary file on every path that does not end in the rename.
class TemporaryName {
 public:
  TemporaryName(int folder, std::string name) : folder_(folder), name_(std::move(name)) {}
  ~TemporaryName() {
    if (!name_.empty()) {
      ::unlinkat(folder_, name_.c_str(), 0);
    }
  }
  TemporaryName(const TemporaryName&) = delete;
  TemporaryName& operator=(const TemporaryName&) = delete;

  const char* c_str() const { return name_.c_str(); }
  void renamed() { name_.clear(); }

 private:
  int folder_;
  std::string name_;
};

bool process_is_gone(std::uint64_t pid) {
  return pid > static_cast<std::uint64_t>(std::numeric_limits<pid_t>::max()) ||
         (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
}

// A writer that was killed between creating its temporary file and the rename leaves the file
// behind; nobody else would ever remove it. A file of a running writer is kept unless it is so
// old that the write cannot still be going on.
void remove_stale_temporaries(int folder, const std::string& base) {
  posix::UniqueFd listing_fd(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
  if (!listing_fd) {
    return;
  }
  posix::UniqueDir listing(::fdopendir(listing_fd.get()));
  if (!listing) {
    return;
  }
  static_cast<void>(listing_fd.release());  // the directory stream owns it now
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(listing.get())) {
    const std::optional<std::uint64_t> owner = temporary_owner(entry->d_name, base);
    struct stat file {};
    if (!owner || ::fstatat(folder, entry->d_name, &file, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(file.st_mode)) {
      continue;
    }
    if (process_is_gone(*owner) || now - file.st_mtime > kStaleTemporarySeconds) {
      ::unlinkat(folder, entry->d_name, 0);
    }
  }
}

// The process id keeps two running copies of the program apart, the counter two threads of one;
// O_EXCL refuses a leftover of an earlier process that had the same id, and the next number is
// tried then.
FileResult<UniqueFd> create_temporary(int folder, const std::string& base, std::string& name) {
  static std::atomic<unsigned> counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = base + "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) +
           std::string(kTemporarySuffix);
    UniqueFd file(::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (file) {
      return file;
    }
    if (errno != EEXIST) {
      return failure("cannot create a temporary file");
    }
  }
  return failure("cannot create a temporary file");
}

}  // namespace

FileResult<void> replace_file(const std::filesystem::path& path, std::string_view contents) {
  const std::filesystem::path parent = path.parent_path();
  const std::string name = path.filename().string();
  // O_NOFOLLOW: a folder swapped for a link is refused here, and every step below works through
  // this descriptor, so a swap after this point changes nothing either.
  UniqueFd folder(::open(parent.empty() ? "." : parent.c_str(),
                         O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!folder) {
    if (errno == ELOOP || (errno == ENOTDIR && is_link(parent))) {
      return FileError{"the folder is a symbolic link", FileFault::kLink};
    }
    return failure("cannot open the folder");
  }
  struct stat existing {};
  if (::fstatat(folder.get(), name.c_str(), &existing, 0) == 0 &&
      (existing.st_mode & S_IWUSR) == 0) {
    return FileError{"the file is read-only", FileFault::kReadOnly};
  }

  remove_stale_temporaries(folder.get(), name);
  std::string temporary_name;
  FileResult<UniqueFd> created = create_temporary(folder.get(), name, temporary_name);
  if (!created) {
    return created.failure();
  }
  TemporaryName temporary(folder.get(), temporary_name);
  UniqueFd file = std::move(created).value();
  if (!write_all(file.get(), contents)) {
    return failure("cannot write the temporary file");
  }
  if (::fsync(file.get()) != 0) {
    return failure("cannot flush the temporary file");
  }
  file.reset();
  if (::renameat(folder.get(), temporary.c_str(), folder.get(), name.c_str()) != 0) {
    return failure("cannot rename the temporary file");
  }
  temporary.renamed();
  // Without this the rename itself may be lost in a power cut, bringing back the old file.
  if (::fsync(folder.get()) != 0) {
    return failure("cannot flush the folder");
  }
  return {};
}

}  // namespace zyne::platform
