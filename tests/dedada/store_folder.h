#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace zyne::dedada {

// Points the roaming folder at a fresh temporary folder for each test, so the real store works on
// a real file that no other test touches.
class StoreFolder : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::filesystem::path store_file() const { return root_ / "ZYNE Zazevi" / "applied.json"; }
  void write_store(std::string_view bytes) const;
  std::string read_store() const;

 private:
  std::filesystem::path root_;
};

}  // namespace zyne::dedada
