#include "host/shell/page_route.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

namespace zyne::host {
namespace {

constexpr unsigned char kBytes[] = {'x'};
constexpr PageFile kFiles[] = {
    {"index.html", mime_type_for("index.html"), kBytes},
    {"assets/index-1a2b.js", mime_type_for("assets/index-1a2b.js"), kBytes},
    {"logo.png", mime_type_for("logo.png"), kBytes},
};

struct RouteCase {
  const char* uri;
  PageStatus status;
  const char* path;  // of the file found
};

void expect_routes(std::span<const RouteCase> cases, std::string_view origin) {
  for (const RouteCase& c : cases) {
    const PageLookup lookup = lookup_page(kFiles, c.uri, origin);
    EXPECT_EQ(lookup.status, c.status) << c.uri;
    if (c.path != nullptr && lookup.file != nullptr) {
      EXPECT_EQ(lookup.file->path, c.path) << c.uri;
    }
  }
}

TEST(PageRouteTest, ResolvesOnlyEmbeddedFilesOfTheAppOrigin) {
  const RouteCase cases[] = {
      {"zyne://app/index.html", PageStatus::kFound, "index.html"},
      {"zyne://app/", PageStatus::kFound, "index.html"},
      {"zyne://app/index.html?x=1#/c/network", PageStatus::kFound, "index.html"},
      {"zyne://app/assets/index-1a2b.js", PageStatus::kFound, "assets/index-1a2b.js"},
      {"zyne://app/%6Cogo.png", PageStatus::kFound, "logo.png"},
      {"zyne://app/missing.js", PageStatus::kNotFound, nullptr},
      {"zyne://app/assets", PageStatus::kNotFound, nullptr},
      {"zyne://app/INDEX.HTML", PageStatus::kNotFound, nullptr},
      {"zyne://other/index.html", PageStatus::kNotFound, nullptr},
      {"zyne://app.evil/index.html", PageStatus::kNotFound, nullptr},
      {"https://app/index.html", PageStatus::kNotFound, nullptr},
      {"zyne://app", PageStatus::kNotFound, nullptr},
      {"zyne://app/../index.html", PageStatus::kForbidden, nullptr},
      {"zyne://app/assets/../index.html", PageStatus::kForbidden, nullptr},
      {"zyne://app/./index.html", PageStatus::kForbidden, nullptr},
      {"zyne://app/%2e%2e/index.html", PageStatus::kForbidden, nullptr},
      {"zyne://app/assets%2findex-1a2b.js", PageStatus::kForbidden, nullptr},
      {"zyne://app/assets%2Findex-1a2b.js", PageStatus::kForbidden, nullptr},
      {"zyne://app/assets%5cindex-1a2b.js", PageStatus::kForbidden, nullptr},
      {"zyne://app/assets\\index-1a2b.js", PageStatus::kForbidden, nullptr},
      {"zyne://app/index.html%00.png", PageStatus::kForbidden, nullptr},
      {"zyne://app//etc/passwd", PageStatus::kForbidden, nullptr},
      {"zyne://app/index.html%", PageStatus::kForbidden, nullptr},
      {"zyne://app/index.html%4", PageStatus::kForbidden, nullptr},
      {"zyne://app/%zzindex.html", PageStatus::kForbidden, nullptr},
  };
  expect_routes(cases, kAppOrigin);
  const std::string with_nul("zyne://app/index.html\0.png", 26);
  EXPECT_EQ(lookup_page(kFiles, with_nul, kAppOrigin).status, PageStatus::kForbidden);
}

TEST(PageRouteTest, MimeTypesByExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"index.html", "text/html"},
      {"assets/index-abc.js", "text/javascript"},
      {"assets/chunk.mjs", "text/javascript"},
      {"assets/index-abc.css", "text/css"},
      {"logo.png", "image/png"},
      {"LOGO.PNG", "image/png"},
      {"icon.svg", "image/svg+xml"},
      {"favicon.ico", "image/x-icon"},
      {"assets/inter-latin-400-normal.woff2", "font/woff2"},
      {"assets/inter-latin-400-normal.woff", "font/woff"},
      {"manifest.json", "application/json"},
      {"assets/index.js.map", "application/json"},
      {"README", "application/octet-stream"},
      {"archive.tar.gz", "application/octet-stream"},
      {"dir.d/file", "application/octet-stream"},
      {"x.verylongextension", "application/octet-stream"},
  };
  for (const auto& [path, mime] : cases) {
    EXPECT_EQ(mime_type_for(path), mime) << path;
  }
  static_assert(mime_type_for("a.js") == "text/javascript");
}

TEST(PageRouteTest, AppUriIsOnlyTheOwnOrigin) {
  struct OriginCase {
    std::string_view origin;
    const char* uri;
    bool own;
  };
  const OriginCase cases[] = {
      {kAppOrigin, "zyne://app/index.html#/", true},
      {kAppOrigin, "zyne://app/", true},
      {kAppOrigin, "zyne://app.evil/index.html", false},
      {kAppOrigin, "zyne://app@evil/index.html", false},
      {kAppOrigin, "zyne://app", false},
      {kAppOrigin, "about:blank", false},
      {kAppOrigin, "data:text/html,zyne://app/", false},
      {kAppOrigin, "https://app.zyne.invalid/index.html", false},
      {kWebView2Origin, "https://app.zyne.invalid/index.html", true},
      {kWebView2Origin, "https://app.zyne.invalid/assets/a.js?v=1", true},
      {kWebView2Origin, "https://app.zyne.invalid", false},
      {kWebView2Origin, "https://app.zyne.invalid.example.com/index.html", false},
      {kWebView2Origin, "https://app.zyne.invalid@example.com/", false},
      {kWebView2Origin, "https://app.zyne.invalid:8443/index.html", false},
      {kWebView2Origin, "http://app.zyne.invalid/index.html", false},
      {kWebView2Origin, "zyne://app/index.html", false},
      {kWebView2Origin, "about:blank", false},
  };
  for (const OriginCase& c : cases) {
    EXPECT_EQ(is_app_uri(c.uri, c.origin), c.own) << c.origin << " " << c.uri;
  }
}

TEST(PageRouteTest, WebView2OriginResolvesTheSameFiles) {
  const RouteCase cases[] = {
      {"https://app.zyne.invalid/", PageStatus::kFound, "index.html"},
      {"https://app.zyne.invalid/assets/index-1a2b.js", PageStatus::kFound, "assets/index-1a2b.js"},
      {"https://app.zyne.invalid/logo.png?x#y", PageStatus::kFound, "logo.png"},
      {"https://app.zyne.invalid/missing.js", PageStatus::kNotFound, nullptr},
      {"zyne://app/index.html", PageStatus::kNotFound, nullptr},
      {"https://fonts.example.com/index.html", PageStatus::kNotFound, nullptr},
      {"https://app.zyne.invalid/%2e%2e/index.html", PageStatus::kForbidden, nullptr},
      {"https://app.zyne.invalid/assets%2Findex-1a2b.js", PageStatus::kForbidden, nullptr},
  };
  expect_routes(cases, kWebView2Origin);
  EXPECT_EQ(lookup_page(kFiles, kWebView2EntryUri, kWebView2Origin).status, PageStatus::kFound);
}

TEST(PageRouteTest, EmbeddedPageHasAnEntry) {
  // The program's own table, generated from the built page.
  const PageLookup entry = lookup_page(embedded_page_files(), kEntryUri, kAppOrigin);
  ASSERT_EQ(entry.status, PageStatus::kFound);
  EXPECT_EQ(entry.file->mime, "text/html");
  EXPECT_FALSE(entry.file->bytes.empty());
}

}  // namespace
}  // namespace zyne::host
