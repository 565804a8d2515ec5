#include "dedada/applied_store_folder.h"

#include <string>

#include "platform/platform.h"

namespace zyne::dedada {

Result<std::filesystem::path> store_folder_in(const std::optional<std::filesystem::path>& roaming) {
  if (!roaming) {
    return Error{std::string(kNoStoreFolderText)};
  }
  std::filesystem::path folder = *roaming / "ZYNE Zazevi";
  if (platform::is_link(folder)) {
    return Error{std::string(kStoreFolderLinkText)};
  }
  return folder;
}

}  // namespace zyne::dedada
