// Links and accounts on a real Windows system (Wine in CI) without a desktop shell: no shell
// window exists there, so a link must open from this process, and the desktop's user is unknown.
// A recorder program is the handler of every scheme the test opens (and of one the program must
// refuse); see link_recorder_support.h.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/win32/link_recorder_support.h"
#include "platform/win32/wide_text.h"

namespace zyne::platform {
namespace {

using win32::to_utf8;

class DesktopLinks : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { register_test_handlers(); }
  void SetUp() override { fs::remove(record_file()); }
};

TEST_F(DesktopLinks, NoDesktopShellRunsHere) {
  EXPECT_EQ(GetShellWindow(), nullptr) << "the tests below take the path without Explorer";
}

TEST_F(DesktopLinks, RefusesEverythingButWebMailAndPhoneAddressesAndStartsNothing) {
  const StartedProcesses started;
  const std::vector<std::string> refused = {
      "zyne-probe:anything",  // has a handler: refused by scheme, not for want of one
      recorder().string(),    // a program: ShellExecuteW would run it
      "file:///" + recorder().generic_string(),
      "javascript:alert(1)",
      "ms-settings:privacy",
      "https://example.invalid/\" --extra-switch",
      "mailto:help@example.invalid\r\nX: y",
      "",
  };
  for (const std::string& url : refused) {
    EXPECT_EQ(open_link(url), LinkOpening::kRefused) << url;
  }
  EXPECT_EQ(started.count(), 0u);
  EXPECT_FALSE(fs::exists(record_file()));
}

TEST_F(DesktopLinks, WithoutADesktopShellOpensFromThisProcess) {
  const StartedProcesses started;
  const std::vector<std::string> links = {
      "https://example.invalid/help?topic=elevation#top",
      "HTTP://example.invalid/",
      "mailto:help@example.invalid?subject=ZYNE%20Zazevi",
      "tel:+31201234567",
  };
  for (const std::string& url : links) {
    EXPECT_EQ(open_link(url), LinkOpening::kThisProcess) << url;
  }
  // Wine may start a helper of its own beside the handlers on the first ShellExecuteW.
  EXPECT_GE(started.count(), links.size());
  const std::string self = own_executable_path()->filename().string();
  std::vector<std::string> expected;
  for (const std::string& url : links) {
    expected.push_back(url + "\t" + self);
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(wait_for_lines(links.size()), expected);
}

// The window's way: on a thread of its own, returning at once.
TEST_F(DesktopLinks, OpenUrlHandsTheLinkOverWithoutWaiting) {
  open_url("https://example.invalid/from-the-window");
  const std::string self = own_executable_path()->filename().string();
  EXPECT_EQ(wait_for_lines(1),
            std::vector<std::string>{"https://example.invalid/from-the-window\t" + self});
}

TEST(SessionAccountsWithoutADesktopShell, NamesTheProgramsUserAndNoDesktopUser) {
  wchar_t name[256];
  DWORD size = 256;
  ASSERT_TRUE(GetUserNameW(name, &size));
  const SessionAccounts accounts = session_accounts();
  EXPECT_TRUE(accounts.program_user.ends_with("\\" + to_utf8(name))) << accounts.program_user;
  EXPECT_EQ(accounts.desktop_user, std::nullopt);
  EXPECT_FALSE(accounts.differs);
}

}  // namespace
}  // namespace zyne::platform
