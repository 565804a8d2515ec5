#include <gtest/gtest.h>

#include "winsim/machine/registry.h"
#include "winsim/machine/text.h"

namespace winsim {
namespace {

struct PathCase {
  const char* text;
  const char* native;  // nullptr: refused
};

constexpr PathCase kPsPaths[] = {
    {"HKLM:\\SOFTWARE\\Microsoft", "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft"},
    {"hklm:\\software\\microsoft\\", "HKEY_LOCAL_MACHINE\\software\\microsoft"},
    {"HKCU:\\Control Panel\\Mouse", "HKEY_CURRENT_USER\\Control Panel\\Mouse"},
    {"HKCU:Control Panel//Mouse", "HKEY_CURRENT_USER\\Control Panel\\Mouse"},
    {"HKLM:\\", "HKEY_LOCAL_MACHINE"},
    {"HKLM:\\SOFTWARE\\.\\Microsoft\\..\\Policies", "HKEY_LOCAL_MACHINE\\SOFTWARE\\Policies"},
    {"Registry::HKEY_LOCAL_MACHINE\\SYSTEM", "HKEY_LOCAL_MACHINE\\SYSTEM"},
    {"registry::hkcu\\Software", "HKEY_CURRENT_USER\\Software"},
    {"Microsoft.PowerShell.Core\\Registry::HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet",
     "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet"},
    {"HKLM\\SOFTWARE", nullptr},  // a relative file path to PowerShell
    {"C:\\Windows", nullptr},
    {"HKCR:\\.txt", nullptr},
    {"Registry::HKEY_USERS\\S-1-5-18", nullptr},
    {"HKLM:\\..", nullptr},
};

TEST(RegistryPath, PowerShellFormsParseAndOthersAreRefused) {
  for (const auto& c : kPsPaths) {
    auto parsed = parse_ps_registry_path(c.text);
    if (c.native == nullptr) {
      EXPECT_FALSE(parsed.ok()) << c.text;
      continue;
    }
    ASSERT_TRUE(parsed.ok()) << c.text << ": " << parsed.error();
    EXPECT_EQ(parsed.value().native_form(), c.native) << c.text;
  }
}

TEST(RegistryPath, ToolFormsAndPsPathRoundTrip) {
  for (const char* text :
       {"HKLM\\SOFTWARE\\X", "HKEY_LOCAL_MACHINE\\SOFTWARE\\X", "HKLM:\\SOFTWARE\\X"}) {
    auto parsed = parse_any_registry_path(text);
    ASSERT_TRUE(parsed.ok()) << text;
    EXPECT_EQ(parsed.value().native_form(), "HKEY_LOCAL_MACHINE\\SOFTWARE\\X");
  }
  const KeyPath key = parse_ps_registry_path("HKCU:\\Software\\Run").value();
  EXPECT_EQ(key.ps_path(), "Microsoft.PowerShell.Core\\Registry::HKEY_CURRENT_USER\\Software\\Run");
  EXPECT_EQ(key.drive_form(), "HKCU:\\Software\\Run");
  auto back = parse_ps_registry_path(key.ps_path());
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back.value().parts, key.parts);
  EXPECT_EQ(back.value().hive, key.hive);
}

class RegistryTest : public ::testing::Test {
 protected:
  KeyPath path(std::string_view text) { return parse_ps_registry_path(text).value(); }
  Registry registry_;
};

TEST_F(RegistryTest, NamesCompareWithoutCaseAndKeepTheirStoredCase) {
  EXPECT_TRUE(registry_.create_key(path("HKLM:\\SOFTWARE\\Policies\\Google\\Chrome")));
  EXPECT_FALSE(registry_.create_key(path("HKLM:\\software\\POLICIES\\google\\chrome")));
  EXPECT_EQ(registry_.set_value(path("hklm:\\Software\\Policies\\Google\\Chrome"),
                                RegistryValue::dword("BackgroundModeEnabled", 0)),
            RegStatus::Ok);
  EXPECT_EQ(registry_.set_value(path("HKLM:\\SOFTWARE\\Policies\\Google\\Chrome"),
                                RegistryValue::sz("backgroundmodeenabled", "1")),
            RegStatus::Ok);
  const auto values = registry_.values(path("HKLM:\\SOFTWARE\\POLICIES\\GOOGLE\\CHROME"));
  ASSERT_TRUE(values.has_value());
  ASSERT_EQ(values->size(), 1u);
  EXPECT_EQ(values->front().name, "BackgroundModeEnabled");
  EXPECT_EQ(values->front().type, ValueType::Sz);
  const auto stored = registry_.stored_case(path("HKLM:\\software\\policies\\google\\chrome"));
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->native_form(), "HKEY_LOCAL_MACHINE\\SOFTWARE\\Policies\\Google\\Chrome");
}

TEST_F(RegistryTest, ReplaceKeyClearsValuesAndSubkeysButLeavesNeighbours) {
  const KeyPath clsid =
      path("HKCU:\\Software\\Classes\\CLSID\\{86ca1aa0-34aa-4e8b-a509-50c905bae2a2}");
  registry_.create_key(clsid.child("InprocServer32"));
  registry_.set_value(clsid, RegistryValue::sz("", "old"));
  registry_.create_key(path("HKCU:\\Software\\Classes\\CLSID\\Other"));
  EXPECT_EQ(registry_.replace_key(clsid), RegStatus::Ok);
  EXPECT_TRUE(registry_.key_exists(clsid));
  EXPECT_TRUE(registry_.values(clsid)->empty());
  EXPECT_TRUE(registry_.subkey_names(clsid)->empty());
  EXPECT_TRUE(registry_.key_exists(path("HKCU:\\Software\\Classes\\CLSID\\Other")));
  EXPECT_EQ(registry_.replace_key(path("HKCU:\\New\\Key")), RegStatus::Ok);
  EXPECT_TRUE(registry_.key_exists(path("HKCU:\\New\\Key")));
  EXPECT_EQ(registry_.replace_key(path("HKCU:\\")), RegStatus::HiveRoot);
}

TEST_F(RegistryTest, ChangesReportWhatTheyRanInto) {
  const KeyPath key = path("HKLM:\\SOFTWARE\\Test");
  struct Case {
    RegStatus got;
    RegStatus expected;
  };
  registry_.create_key(key.child("Sub"));
  const Case cases[] = {
      {registry_.set_value(path("HKLM:\\Missing"), RegistryValue::dword("x", 1)),
       RegStatus::KeyMissing},
      {registry_.remove_value(key, "nothing"), RegStatus::ValueMissing},
      {registry_.remove_value(path("HKLM:\\Missing"), "x"), RegStatus::KeyMissing},
      {registry_.delete_key(key, false), RegStatus::HasSubkeys},
      {registry_.delete_key(path("HKLM:\\Missing"), true), RegStatus::KeyMissing},
      {registry_.delete_key(path("HKLM:\\"), true), RegStatus::HiveRoot},
      {registry_.delete_key(path("HKLM:\\software\\TEST"), true), RegStatus::Ok},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(cases[i].got, cases[i].expected) << "case " << i;
  }
  EXPECT_FALSE(registry_.key_exists(key));
  EXPECT_TRUE(registry_.key_exists(path("HKLM:\\SOFTWARE")));
}

TEST(RegistryValueText, DataPrintsByType) {
  EXPECT_EQ(RegistryValue::dword("a", 4294967295u).data_text(), "4294967295");
  EXPECT_EQ(RegistryValue::expand_sz("a", "%LOCALAPPDATA%\\x").data_text(), "%LOCALAPPDATA%\\x");
  EXPECT_EQ(RegistryValue::binary("a", {0x9e, 0x1e, 0x07}).data_text(), "9e 1e 07");
  EXPECT_EQ(RegistryValue::multi_sz("a", {"x", "y"}).data_text(), "x\\0y");
}

TEST(Wildcards, MatchLikePowerShell) {
  struct Case {
    const char* pattern;
    const char* text;
    bool match;
  };
  const Case cases[] = {
      {"*Microsoft.GetHelp*", "Microsoft.GetHelp", true},
      {"*microsoft.gethelp*", "Microsoft.GetHelp_10.2409", true},
      {"*Microsoft.Getstarted*", "Microsoft.GetHelp", false},
      {"thumbcache_*.db", "thumbcache_256.db", true},
      {"thumbcache_*.db", "iconcache_16.db", false},
      {"?at", "Cat", true},
      {"[a-c]at", "bat", true},
      {"[a-c]at", "rat", false},
      {"a`*b", "a*b", true},
      {"a`*b", "axb", false},
      {"*", "", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(wildcard_match(c.pattern, c.text), c.match) << c.pattern << " " << c.text;
}

}  // namespace
}  // namespace winsim
