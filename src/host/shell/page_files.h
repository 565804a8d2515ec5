#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "platform/ascii_case.h"

namespace zyne::host {

// One file of the built page, compiled into the program.
struct PageFile {
  std::string_view path;  // relative to the page's root, "/"-separated: "index.html", "assets/a.js"
  std::string_view mime;
  std::span<const unsigned char> bytes;
};

// The MIME type a file is served with, by its extension (ASCII letters in any case).
constexpr std::string_view mime_type_for(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) {
    return "application/octet-stream";
  }
  char ext[8] = {};
  const std::string_view raw = name.substr(dot + 1);
  if (raw.size() >= sizeof ext) {
    return "application/octet-stream";
  }
  for (std::size_t i = 0; i < raw.size(); ++i) {
    ext[i] = platform::ascii_lower(raw[i]);
  }
  constexpr struct {
    std::string_view ext;
    std::string_view mime;
  } kTypes[] = {
      {"html", "text/html"},       {"htm", "text/html"},         {"js", "text/javascript"},
      {"mjs", "text/javascript"},  {"css", "text/css"},          {"json", "application/json"},
      {"map", "application/json"}, {"png", "image/png"},         {"svg", "image/svg+xml"},
      {"ico", "image/x-icon"},     {"jpg", "image/jpeg"},        {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},        {"webp", "image/webp"},       {"woff2", "font/woff2"},
      {"woff", "font/woff"},       {"ttf", "font/ttf"},          {"otf", "font/otf"},
      {"txt", "text/plain"},       {"wasm", "application/wasm"},
  };
  const std::string_view lowered(ext, raw.size());
  for (const auto& type : kTypes) {
    if (type.ext == lowered) {
      return type.mime;
    }
  }
  return "application/octet-stream";
}

// The page files embedded at build time (generated from the built page).
std::span<const PageFile> embedded_page_files();

}  // namespace zyne::host
