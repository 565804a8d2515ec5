#include "winsim/machine/packages.h"

#include <algorithm>

#include "winsim/machine/text.h"

namespace winsim {

std::string AppPackage::package_full_name() const {
  return name + "_" + version + "_" + to_lower_ascii(architecture) + "__" + publisher_id;
}

std::string AppPackage::package_family_name() const {
  return name + "_" + publisher_id;
}

std::vector<const AppPackage*> Packages::list(bool all_users) const {
  std::vector<const AppPackage*> out;
  for (const auto& package : installed) {
    if (package.current_user || (all_users && package.other_users))
      out.push_back(&package);
  }
  return out;
}

zyne::Result<void> Packages::remove_for_current_user(std::string_view package_full_name) {
  auto it = std::find_if(installed.begin(), installed.end(), [&](const AppPackage& p) {
    return p.current_user && iequals(p.package_full_name(), package_full_name);
  });
  if (it == installed.end()) {
    return zyne::Error{
        "Removal failed. Please contact your software vendor. (0x80073CF1) Package "
        "was not found: " +
        std::string(package_full_name)};
  }
  it->current_user = false;
  if (!it->other_users)
    installed.erase(it);
  return {};
}

zyne::Result<void> Packages::register_manifest(std::string_view manifest_path) {
  for (auto& package : installed) {
    const std::string expected = package.install_location + "\\AppXManifest.xml";
    if (iequals(expected, manifest_path)) {
      package.current_user = true;
      return {};
    }
  }
  return zyne::Error{
      "Deployment failed with HRESULT: 0x80073CF6, Package could not be registered. "
      "The system cannot find the file specified: " +
      std::string(manifest_path)};
}

}  // namespace winsim
