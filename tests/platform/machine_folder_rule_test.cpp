// Who may write the machine's folder, as a rule on its security descriptor: a table of
// descriptors a standard user or an older tool could leave under %ProgramData%.
#include "platform/machine_folder_rule.h"

#include <gtest/gtest.h>

namespace zyne::platform {
namespace {

using Type = AccessEntry::Type;

constexpr std::uint32_t kFullControl = 0x1F01FF;
constexpr std::uint32_t kModify = 0x1301BF;
constexpr const char* kUsers = "S-1-5-32-545";
constexpr const char* kAuthenticatedUsers = "S-1-5-11";
constexpr const char* kCreatorOwner = "S-1-3-0";
constexpr const char* kSomeUser = "S-1-5-21-1004336348-1177238915-682003330-1001";

FolderSecurity own_folder() {
  return {std::string(kAdministratorsSid),
          true,
          true,
          {{Type::kAllow, std::string(kSystemSid), kFullControl},
           {Type::kAllow, std::string(kAdministratorsSid), kFullControl}}};
}

// The program's own folder with one more access entry.
FolderSecurity own_folder_and(AccessEntry entry) {
  FolderSecurity security = own_folder();
  security.entries.push_back(std::move(entry));
  return security;
}

// The program's own folder, changed by `change`.
template <typename Change>
FolderSecurity own_folder_but(Change change) {
  FolderSecurity security = own_folder();
  change(security);
  return security;
}

TEST(MachineFolderRule, OnlySystemAndAdministratorsMayReachTheFolder) {
  struct Case {
    const char* what;
    FolderSecurity security;
    const char* fault;  // nothing: the folder is used
  };
  const std::vector<Case> cases = {
      {"the program's own", own_folder(), nullptr},
      {"owned by SYSTEM", own_folder_but([](FolderSecurity& s) { s.owner_sid = kSystemSid; }),
       nullptr},
      {"denying users", own_folder_and({Type::kDeny, kUsers, kFullControl}), nullptr},
      {"an entry that grants nothing", own_folder_and({Type::kAllow, kUsers, 0}), nullptr},

      {"made by a standard user",
       own_folder_but([](FolderSecurity& s) { s.owner_sid = kSomeUser; }),
       "its owner is S-1-5-21-"},
      {"no DACL", own_folder_but([](FolderSecurity& s) {
         s.has_dacl = false;
         s.entries.clear();
       }),
       "no access list"},
      {"inheriting from ProgramData",
       own_folder_but([](FolderSecurity& s) { s.dacl_protected = false; }), "inherits"},
      {"users may read", own_folder_and({Type::kAllow, kUsers, 0x1200A9}), "lets S-1-5-32-545 in"},
      {"a drive root's Authenticated Users: Modify",
       own_folder_and({Type::kAllow, kAuthenticatedUsers, kModify}), "lets S-1-5-11 in"},
      {"CREATOR OWNER, as ProgramData grants",
       own_folder_and({Type::kAllow, kCreatorOwner, kFullControl}), "lets S-1-3-0 in"},
      {"an object or callback entry", own_folder_and({Type::kOther, kSomeUser, kFullControl}),
       "of a kind"},
      {"no owner", own_folder_but([](FolderSecurity& s) { s.owner_sid.clear(); }), "its owner is"},
  };

  for (const Case& c : cases) {
    const std::optional<std::string> fault = machine_folder_fault(c.security);
    if (c.fault == nullptr) {
      EXPECT_FALSE(fault.has_value()) << c.what << ": " << *fault;
    } else {
      ASSERT_TRUE(fault.has_value()) << c.what;
      EXPECT_NE(fault->find(c.fault), std::string::npos) << c.what << ": " << *fault;
    }
  }
}

}  // namespace
}  // namespace zyne::platform
