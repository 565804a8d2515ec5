#pragma once

#include <span>
#include <string_view>

#include "host/shell/page_files.h"

namespace zyne::host {

// The page's own origin: a scheme of ours that never reaches the network.
inline constexpr std::string_view kAppScheme = "zyne";
inline constexpr std::string_view kAppOrigin = "zyne://app";
inline constexpr std::string_view kEntryUri = "zyne://app/index.html";

// True when `uri` is a document or file of the app's own origin.
bool is_app_uri(std::string_view uri);

enum class PageStatus { kFound, kNotFound, kForbidden };

struct PageLookup {
  PageStatus status = PageStatus::kNotFound;
  const PageFile* file = nullptr;  // set when found
};

// Maps a request of the app's scheme to an embedded file. Another host, or a path that is not
// exactly one of the files, is not found; a path that tries to step out of the page's root
// (dot segments, encoded separators or NULs, backslashes, bad escapes) is forbidden.
PageLookup lookup_page(std::span<const PageFile> files, std::string_view uri);

}  // namespace zyne::host
