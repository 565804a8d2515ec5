#include "store_folder.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace zyne::dedada {

namespace fs = std::filesystem;

void StoreFolder::SetUp() {
  std::random_device random;
  root_ = fs::temp_directory_path() / ("zyne-store-" + std::to_string(random()));
  fs::create_directories(root_);
  ASSERT_EQ(setenv("XDG_CONFIG_HOME", root_.c_str(), 1), 0);
}

void StoreFolder::TearDown() {
  std::error_code ignored;
  fs::permissions(store_file(), fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(root_, ignored);
}

void StoreFolder::write_store(std::string_view bytes) const {
  fs::create_directories(store_file().parent_path());
  std::ofstream out(store_file(), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string StoreFolder::read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace zyne::dedada
