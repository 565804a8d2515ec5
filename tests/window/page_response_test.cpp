#include "host/shell/page_response.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

#include "host/shell/page_route.h"

namespace zyne::host {
namespace {

std::span<const unsigned char> bytes_of(std::string_view text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

constexpr std::string_view kPolicy =
    "default-src 'none'; script-src 'self' 'sha256-AbC+/=='; style-src 'self'";
constexpr std::string_view kIndex =
    "<!doctype html><html><head><meta charset=\"UTF-8\" />\n"
    "    <meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; script-src "
    "'self' 'sha256-AbC+/=='; style-src 'self'\">\n"
    "</head><body><script>go()</script></body></html>";
constexpr std::string_view kScript = "go()";
constexpr std::string_view kPicture = "<svg xmlns='http://www.w3.org/2000/svg'/>";

const PageFile kFiles[] = {
    {"index.html", mime_type_for("index.html"), bytes_of(kIndex)},
    {"assets/index-1a2b.js", mime_type_for("assets/index-1a2b.js"), bytes_of(kScript)},
    {"icon.svg", mime_type_for("icon.svg"), bytes_of(kPicture)},
};

const std::string kHeaderPolicy = std::string(kPolicy) + "; frame-ancestors 'none'";

std::string header(const PageResponse& response, std::string_view name) {
  std::string value;
  int seen = 0;
  for (const ResponseHeader& h : response.headers) {
    if (h.name == name) {
      value = h.value;
      ++seen;
    }
  }
  EXPECT_LE(seen, 1) << name;
  return value;
}

TEST(PageResponseTest, EveryAnswerCarriesThePolicyOfTheBuiltPage) {
  struct Case {
    const char* uri;
    int status;
    std::string_view mime;
    std::string_view body;
  };
  const Case cases[] = {
      {"zyne://app/index.html", 200, "text/html", kIndex},
      {"zyne://app/", 200, "text/html", kIndex},
      {"zyne://app/index.html#/settings", 200, "text/html", kIndex},
      {"zyne://app/assets/index-1a2b.js", 200, "text/javascript", kScript},
      {"zyne://app/icon.svg", 200, "image/svg+xml", kPicture},
      {"zyne://app/missing.html", 404, "text/plain", "not found"},
      {"zyne://app/%2e%2e/index.html", 403, "text/plain", "forbidden"},
      {"zyne://other/index.html", 404, "text/plain", "not found"},
      {"", 404, "text/plain", "not found"},
  };
  const PageServer server(kFiles, kAppOrigin);
  for (const Case& c : cases) {
    const PageResponse response = server.respond(c.uri);
    EXPECT_EQ(response.status, c.status) << c.uri;
    EXPECT_EQ(response.mime, c.mime) << c.uri;
    EXPECT_EQ(
        std::string_view(reinterpret_cast<const char*>(response.body.data()), response.body.size()),
        c.body)
        << c.uri;
    EXPECT_EQ(header(response, "Content-Security-Policy"), kHeaderPolicy) << c.uri;
    EXPECT_EQ(header(response, "X-Content-Type-Options"), "nosniff") << c.uri;
  }
}

TEST(PageResponseTest, WebView2OriginGetsTheSameAnswers) {
  const PageServer server(kFiles, kWebView2Origin);
  const PageResponse page = server.respond(kWebView2EntryUri);
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(header(page, "Content-Security-Policy"), kHeaderPolicy);
  EXPECT_EQ(server.respond("zyne://app/index.html").status, 404);
}

TEST(PageResponseTest, PolicyIsTheBuiltPagesOrNothingLoads) {
  constexpr std::string_view kNothing = "default-src 'none'; frame-ancestors 'none'";
  struct Case {
    const char* what;
    std::string_view index;
    std::string_view expected;
  };
  const Case cases[] = {
      {"the meta policy", kIndex, kHeaderPolicy},
      {"no meta", "<html><head></head></html>", kNothing},
      {"an unterminated meta", "<meta http-equiv=\"Content-Security-Policy\" content=\"a",
       kNothing},
      {"an empty meta", "<meta http-equiv=\"Content-Security-Policy\" content=\"\">", kNothing},
      {"a character reference",
       "<meta http-equiv=\"Content-Security-Policy\" content=\"script-src &#42;\">", kNothing},
  };
  for (const Case& c : cases) {
    const PageFile files[] = {{"index.html", "text/html", bytes_of(c.index)}};
    EXPECT_EQ(page_policy(files), c.expected) << c.what;
  }
  const PageFile no_index[] = {{"assets/index-1a2b.js", "text/javascript", bytes_of(kScript)}};
  EXPECT_EQ(page_policy(no_index), kNothing);
  EXPECT_EQ(page_policy({}), kNothing);
}

TEST(PageResponseTest, HeaderLinesForWebView2) {
  const PageServer server(kFiles, kWebView2Origin);
  EXPECT_EQ(header_lines(server.respond("https://app.zyne.invalid/assets/index-1a2b.js")),
            "Content-Type: text/javascript\nContent-Security-Policy: " + kHeaderPolicy +
                "\nX-Content-Type-Options: nosniff");
}

TEST(PageResponseTest, EmbeddedPageCarriesAStrictPolicy) {
  // The program's own table, generated from the built page.
  const std::string policy = page_policy(embedded_page_files());
  EXPECT_TRUE(policy.starts_with("default-src 'none'; script-src 'self' 'sha256-")) << policy;
  EXPECT_NE(policy.find("; require-trusted-types-for 'script'"), std::string::npos) << policy;
  EXPECT_TRUE(policy.ends_with("; frame-ancestors 'none'")) << policy;
  EXPECT_EQ(policy.find("unsafe-"), std::string::npos) << policy;
}

}  // namespace
}  // namespace zyne::host
