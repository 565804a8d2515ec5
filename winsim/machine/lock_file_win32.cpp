// The store's lock on Windows: LockFileEx on the whole of <root>/.lock, released when the file
// closes (the counterpart of flock).
#include <sys/stat.h>
#include <windows.h>

#include "winsim/machine/lock_file.h"

namespace winsim::detail {

zyne::Result<std::unique_ptr<LockFile>> LockFile::acquire(const std::filesystem::path& path,
                                                          Mode mode) {
  UniqueFd fd(::_wopen(path.c_str(), _O_RDWR | _O_CREAT | kPrivateBinary, _S_IREAD | _S_IWRITE));
  if (!fd.valid()) {
    return zyne::Error{"Cannot open the lock file " + path.string()};
  }
  const auto file = reinterpret_cast<HANDLE>(::_get_osfhandle(fd.get()));
  OVERLAPPED whole_file{};
  const DWORD flags = mode == Mode::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0;
  if (!::LockFileEx(file, flags, 0, MAXDWORD, MAXDWORD, &whole_file)) {
    return zyne::Error{"Cannot lock " + path.string()};
  }
  return std::unique_ptr<LockFile>(new LockFile(std::move(fd)));
}

}  // namespace winsim::detail
