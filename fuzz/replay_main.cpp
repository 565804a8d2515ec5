// Without libFuzzer: runs the target once on each file named on the command line, and on each file
// of each folder named there, so the seed corpus is replayed as a test.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

bool replay(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::cerr << "cannot read " << file << "\n";
    return false;
  }
  std::ostringstream contents;
  contents << in.rdbuf();
  const std::string bytes = contents.str();
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::filesystem::path> files;
  for (int i = 1; i < argc; ++i) {
    if (std::filesystem::is_directory(argv[i])) {
      for (const auto& entry : std::filesystem::directory_iterator(argv[i])) {
        files.push_back(entry.path());
      }
    } else {
      files.emplace_back(argv[i]);
    }
  }
  if (files.empty()) {
    std::cerr << "no seed inputs\n";
    return 1;
  }
  for (const std::filesystem::path& file : files) {
    if (!replay(file)) {
      return 1;
    }
  }
  std::cout << "replayed " << files.size() << " inputs\n";
  return 0;
}
