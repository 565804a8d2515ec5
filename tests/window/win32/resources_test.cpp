// Reads zyne-zazevi.exe (beside this test program) the way Windows does: its manifest, version
// information and icons. Wine starts a program without a manifest and still shows task dialogs;
// Windows does not, so the manifest is checked here rather than trusted.

#include <windows.h>
// After windows.h:
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::wstring program_path() {
  std::wstring path(MAX_PATH, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(length);
  return path.substr(0, path.find_last_of(L"\\/") + 1) + L"zyne-zazevi.exe";
}

void free_module(HMODULE module) {
  FreeLibrary(module);
}

class ProgramResources : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryExW(program_path().c_str(), nullptr,
                             LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module_, nullptr) << "cannot open zyne-zazevi.exe: error " << GetLastError();
  }
  void TearDown() override {
    if (module_ != nullptr) {
      free_module(module_);
    }
  }

  // The bytes of resource `name` of `type`, empty when it is missing.
  std::string resource(LPCWSTR type, LPCWSTR name) const {
    HRSRC found = FindResourceW(module_, name, type);
    if (found == nullptr) {
      return {};
    }
    HGLOBAL loaded = LoadResource(module_, found);
    const auto* bytes = static_cast<const char*>(LockResource(loaded));
    return bytes == nullptr ? std::string() : std::string(bytes, SizeofResource(module_, found));
  }

  HMODULE module_ = nullptr;
};

TEST_F(ProgramResources, ManifestAsksForNoElevationCommonControls6AndPerMonitorDpi) {
  const std::string manifest = resource(RT_MANIFEST, MAKEINTRESOURCEW(1));
  ASSERT_FALSE(manifest.empty()) << "no manifest with id 1";
  const char* expected[] = {
      R"(level="asInvoker")", R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0")",
      "PerMonitorV2",
      "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // Windows 10 and 11
  };
  for (const char* text : expected) {
    EXPECT_NE(manifest.find(text), std::string::npos) << text << "\n" << manifest;
  }
  EXPECT_EQ(manifest.find("requireAdministrator"), std::string::npos);
}

TEST_F(ProgramResources, VersionInformationNamesTheProductAndItsVersion) {
  const std::wstring path = program_path();
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<char> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixed_size = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixed_size));
  EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(1, 0));  // 0.1
  EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(0, 4));  // .4.0
  EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(1, 0));
  EXPECT_EQ(fixed->dwProductVersionLS, MAKELONG(0, 4));

  const std::pair<const wchar_t*, const wchar_t*> strings[] = {
      {L"CompanyName", L"zynetweaks"},  {L"FileDescription", L"ZYNE Zazevi"},
      {L"ProductName", L"ZYNE Zazevi"}, {L"FileVersion", L"0.1.4"},
      {L"ProductVersion", L"0.1.4"},
  };
  for (const auto& [key, value] : strings) {
    const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + key;
    wchar_t* text = nullptr;
    UINT length = 0;
    ASSERT_TRUE(
        VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&text), &length));
    EXPECT_EQ(std::wstring(text), value);
  }
}

TEST_F(ProgramResources, ApplicationIconComesInTheSizesWindowsAsksFor) {
  // The icon group with the lowest id is the one Explorer shows.
  const std::string group = resource(RT_GROUP_ICON, MAKEINTRESOURCEW(1));
  ASSERT_GE(group.size(), 6u);
  const auto* header = reinterpret_cast<const unsigned char*>(group.data());
  const int count = header[4] | (header[5] << 8);
  std::vector<int> widths;
  for (int i = 0; i < count; ++i) {
    const int width = header[6 + i * 14];  // 0 means 256
    widths.push_back(width == 0 ? 256 : width);
  }
  for (int size : {16, 32, 48, 256}) {
    EXPECT_NE(std::find(widths.begin(), widths.end(), size), widths.end()) << size;
  }
}

}  // namespace
