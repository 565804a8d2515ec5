#pragma once

#include <span>
#include <string_view>

#include "host/shell/page_files.h"

namespace zyne::host {

// The page's own origin in WebKitGTK: a scheme of ours that never reaches the network.
inline constexpr std::string_view kAppScheme = "zyne";
inline constexpr std::string_view kAppOrigin = "zyne://app";
inline constexpr std::string_view kEntryUri = "zyne://app/index.html";

// The page's own origin in WebView2, which serves custom schemes only when they are registered
// through environment options: an https host under the reserved .invalid domain, which no
// resolver answers, so a request the shell does not serve itself fails instead of leaving the
// machine.
inline constexpr std::string_view kWebView2Origin = "https://app.zyne.invalid";
inline constexpr std::string_view kWebView2EntryUri = "https://app.zyne.invalid/index.html";

// True when `uri` is a document or file of `origin` (such as kAppOrigin): the origin followed by
// a path, so "zyne://app.evil/" or "zyne://app@evil/" is not.
bool is_app_uri(std::string_view uri, std::string_view origin);

enum class PageStatus { kFound, kNotFound, kForbidden };

struct PageLookup {
  PageStatus status = PageStatus::kNotFound;
  const PageFile* file = nullptr;  // set when found
};

// Maps a request of the app's origin to an embedded file. Another host, or a path that is not
// exactly one of the files, is not found; a path that tries to step out of the page's root
// (dot segments, encoded separators or NULs, backslashes, bad escapes) is forbidden.
PageLookup lookup_page(std::span<const PageFile> files, std::string_view uri,
                       std::string_view origin);

}  // namespace zyne::host
