// Which way a link goes: refused, through the desktop's shell, or from this process only when
// that shell cannot be reached. The openers are stand-ins that record what they were asked.

#include "platform/link_opening.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zyne::platform {
namespace {

TEST(LinkOpening, OpensOnlyWebMailAndPhoneAddresses) {
  struct Case {
    std::string url;
    bool openable;
  };
  const std::vector<Case> cases = {
      {"https://example.com/help", true},
      {"http://example.com", true},
      {"HTTPS://EXAMPLE.COM", true},
      {"mailto:help@example.com", true},
      {"MailTo:help@example.com?subject=Hi%20there", true},
      {"tel:+31201234567", true},
      {"https://example.com/a b", true},  // a blank stays inside the handler's quotes
      {"file:///C:/Windows/System32/calc.exe", false},
      {"javascript:alert(1)", false},
      {"ms-settings:privacy", false},
      {"search-ms:query=x", false},
      {"C:\\Windows\\System32\\cmd.exe", false},
      {"\\\\server\\share\\setup.exe", false},
      {"cmd.exe", false},
      {"https//example.com", false},
      {"https:", false},
      {" https://example.com", false},
      {"httpsx://example.com", false},
      {"xhttps://example.com", false},
      {"", false},
      {"https://example.com/\" --utility-cmd-prefix=calc", false},
      {"mailto:a@example.com\" /switch", false},
      {std::string("https://example.com/\n--flag"), false},
      {std::string("https://example.com/\r"), false},
      {std::string("https://example.com/\x7f"), false},
      {std::string("https://example.com/\0x", 21), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_openable_link(c.url), c.openable) << c.url;
  }
}

TEST(LinkOpening, TriesTheDesktopShellFirstAndThisProcessOnlyWhenItCannotBeReached) {
  struct Case {
    std::string url;
    DesktopShellAnswer desktop;
    bool this_process_takes_it;
    LinkOpening expected;
    std::vector<std::string> asked;  // which openers were called, in order
  };
  const std::string link = "https://example.com/help";
  const std::vector<Case> cases = {
      {link, DesktopShellAnswer::kOpened, true, LinkOpening::kDesktopShell, {"desktop"}},
      {link,
       DesktopShellAnswer::kUnreachable,
       true,
       LinkOpening::kThisProcess,
       {"desktop", "here"}},
      {link, DesktopShellAnswer::kUnreachable, false, LinkOpening::kFailed, {"desktop", "here"}},
      // Reached but failed: never again from here, with this program's rights.
      {link, DesktopShellAnswer::kFailed, true, LinkOpening::kFailed, {"desktop"}},
      {"file:///C:/x.exe", DesktopShellAnswer::kOpened, true, LinkOpening::kRefused, {}},
      {"ms-settings:", DesktopShellAnswer::kUnreachable, true, LinkOpening::kRefused, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> asked;
    const LinkOpeners openers{[&](std::string_view url) {
                                asked.push_back("desktop");
                                EXPECT_EQ(url, c.url);
                                return c.desktop;
                              },
                              [&](std::string_view url) {
                                asked.push_back("here");
                                EXPECT_EQ(url, c.url);
                                return c.this_process_takes_it;
                              }};
    EXPECT_EQ(open_link_through(c.url, openers), c.expected) << c.url;
    EXPECT_EQ(asked, c.asked) << c.url;
  }
}

}  // namespace
}  // namespace zyne::platform
