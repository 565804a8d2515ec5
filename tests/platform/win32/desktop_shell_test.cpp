// Links and accounts with a desktop shell, under Wine on a display: Wine's explorer.exe runs the
// desktop there and answers for the shell windows' desktop entry, the way into Explorer that the
// program takes. Wine sets no shell window of its own, so this test sets one (as Explorer does at
// its start). A link must then open from explorer.exe, and not one process may start from here.
// Run by desktop_shell_e2e.sh under Xvfb.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/win32/link_recorder_support.h"

// Exported by user32 but declared in no header: what a shell calls to become the desktop's shell.
extern "C" __declspec(dllimport) BOOL WINAPI SetShellWindow(HWND window);

namespace zyne::platform {
namespace {

class DesktopShell : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    register_test_handlers();
    shell_window_ = CreateWindowExW(0, L"STATIC", L"shell", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                    GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(shell_window_, nullptr) << "no display";
    ASSERT_TRUE(SetShellWindow(shell_window_));
  }
  static void TearDownTestSuite() { DestroyWindow(shell_window_); }
  void SetUp() override {
    ASSERT_EQ(GetShellWindow(), shell_window_);
    fs::remove(record_file());
  }

  static HWND shell_window_;
};

HWND DesktopShell::shell_window_ = nullptr;

TEST_F(DesktopShell, LinksOpenFromTheDesktopShellAndNothingStartsHere) {
  const StartedProcesses started;
  const std::vector<std::string> links = {
      "https://example.invalid/help?topic=elevation#top",
      "http://example.invalid/",
      "mailto:help@example.invalid?subject=ZYNE%20Zazevi",
      "tel:+31201234567",
  };
  std::vector<std::string> expected;
  for (const std::string& url : links) {
    EXPECT_EQ(open_link(url), LinkOpening::kDesktopShell) << url;
    expected.push_back(url + "\texplorer.exe");
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(wait_for_lines(links.size()), expected);
  EXPECT_EQ(started.count(), 0u);
}

TEST_F(DesktopShell, RefusedLinksStayRefused) {
  for (const std::string& url : {std::string("zyne-probe:x"), recorder().string()}) {
    EXPECT_EQ(open_link(url), LinkOpening::kRefused) << url;
  }
  EXPECT_FALSE(fs::exists(record_file()));
}

// The shell window's owner runs as this test's user: the same account, by SID.
TEST_F(DesktopShell, TheDesktopsUserIsTheProgramsOwn) {
  const SessionAccounts accounts = session_accounts();
  EXPECT_FALSE(accounts.program_user.empty());
  EXPECT_EQ(accounts.desktop_user, accounts.program_user);
  EXPECT_FALSE(accounts.differs);
}

}  // namespace
}  // namespace zyne::platform
