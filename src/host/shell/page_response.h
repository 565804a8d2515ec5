#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/shell/page_files.h"

namespace zyne::host {

struct ResponseHeader {
  std::string_view name;
  std::string value;
};

// One answer of the page's origin, the same for both toolkits' resource handlers.
struct PageResponse {
  int status = 404;
  std::string_view reason;
  std::string_view mime;
  std::span<const unsigned char> body;
  std::vector<ResponseHeader> headers;  // besides the MIME type, which each toolkit sets apart
};

// All of an answer's headers, its MIME type first, as the one block of "Name: value" lines that
// WebView2 takes with a response (lines end in a line feed, as its documentation asks).
std::string header_lines(const PageResponse& response);

// The Content-Security-Policy the host sends: the one the build wrote into the page's index.html
// (<meta http-equiv="Content-Security-Policy">), with frame-ancestors added, which a <meta> policy
// cannot carry. Without such a tag it is a policy that lets nothing load at all: a page built
// without its policy shows nothing rather than run unguarded.
std::string page_policy(std::span<const PageFile> files);

// Serves the embedded page files of one origin. Every answer, found or not, carries the policy:
// whatever the host serves may be opened as a document (an SVG runs scripts when it is), and on
// anything else the header is ignored.
class PageServer {
 public:
  PageServer(std::span<const PageFile> files, std::string_view origin);

  PageResponse respond(std::string_view uri) const;

 private:
  std::span<const PageFile> files_;
  std::string origin_;
  std::string policy_;
};

}  // namespace zyne::host
