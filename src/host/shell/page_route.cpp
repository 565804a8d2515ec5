#include "host/shell/page_route.h"

#include <optional>
#include <string>

namespace zyne::host {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

// The decoded path, or nothing when it must be refused. Encoded separators are refused rather
// than decoded: once decoded they could no longer be told apart from real ones.
std::optional<std::string> decode_path(std::string_view path) {
  std::string decoded;
  decoded.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    char c = path[i];
    if (c == '%') {
      if (i + 2 >= path.size()) {
        return std::nullopt;
      }
      const int high = hex_value(path[i + 1]);
      const int low = hex_value(path[i + 2]);
      if (high < 0 || low < 0) {
        return std::nullopt;
      }
      c = static_cast<char>(high * 16 + low);
      if (c == '/' || c == '\\') {
        return std::nullopt;
      }
      i += 2;
    }
    if (c == '\0' || c == '\\') {
      return std::nullopt;
    }
    decoded.push_back(c);
  }
  return decoded;
}

bool has_bad_segment(std::string_view path) {
  while (true) {
    const std::size_t slash = path.find('/');
    const std::string_view segment = path.substr(0, slash);
    if (segment.empty() || segment == "." || segment == "..") {
      return true;
    }
    if (slash == std::string_view::npos) {
      return false;
    }
    path.remove_prefix(slash + 1);
  }
}

}  // namespace

bool is_app_uri(std::string_view uri, std::string_view origin) {
  return uri.size() > origin.size() && uri.starts_with(origin) && uri[origin.size()] == '/';
}

PageLookup lookup_page(std::span<const PageFile> files, std::string_view uri,
                       std::string_view origin) {
  if (!is_app_uri(uri, origin)) {
    return {};
  }
  std::string_view path = uri.substr(origin.size() + 1);
  path = path.substr(0, path.find_first_of("?#"));
  std::optional<std::string> decoded = decode_path(path);
  if (!decoded) {
    return {PageStatus::kForbidden, nullptr};
  }
  if (decoded->empty()) {
    *decoded = "index.html";
  }
  if (has_bad_segment(*decoded)) {
    return {PageStatus::kForbidden, nullptr};
  }
  for (const PageFile& file : files) {
    if (file.path == *decoded) {
      return {PageStatus::kFound, &file};
    }
  }
  return {};
}

}  // namespace zyne::host
