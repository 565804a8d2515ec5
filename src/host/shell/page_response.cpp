#include "host/shell/page_response.h"

#include <optional>

#include "host/shell/page_route.h"

namespace zyne::host {
namespace {

// What a <meta> policy ignores; the header carries it.
constexpr std::string_view kHeaderOnlyDirectives = "frame-ancestors 'none'";
constexpr std::string_view kNothingLoads = "default-src 'none'";

// The content of the tag exactly as the build writes it (ui/tooling/contentSecurityPolicy.ts).
// A policy whose text would need HTML's character references to read is not ours.
std::optional<std::string_view> meta_policy(std::string_view html) {
  static constexpr std::string_view kOpening =
      R"(<meta http-equiv="Content-Security-Policy" content=")";
  const std::size_t start = html.find(kOpening);
  if (start == std::string_view::npos) {
    return std::nullopt;
  }
  const std::string_view rest = html.substr(start + kOpening.size());
  const std::size_t end = rest.find('"');
  if (end == std::string_view::npos) {
    return std::nullopt;
  }
  const std::string_view policy = rest.substr(0, end);
  if (policy.empty() || policy.find_first_of("&<>") != std::string_view::npos) {
    return std::nullopt;
  }
  return policy;
}

std::string_view as_text(std::span<const unsigned char> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::span<const unsigned char> as_bytes(std::string_view text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

}  // namespace

std::string page_policy(std::span<const PageFile> files) {
  std::string_view found = kNothingLoads;
  for (const PageFile& file : files) {
    if (file.path == "index.html") {
      found = meta_policy(as_text(file.bytes)).value_or(kNothingLoads);
    }
  }
  std::string policy(found);
  policy.append("; ").append(kHeaderOnlyDirectives);
  return policy;
}

std::string header_lines(const PageResponse& response) {
  std::string lines = "Content-Type: ";
  lines.append(response.mime);
  for (const ResponseHeader& header : response.headers) {
    lines.append("\n").append(header.name).append(": ").append(header.value);
  }
  return lines;
}

PageServer::PageServer(std::span<const PageFile> files, std::string_view origin)
    : files_(files), origin_(origin), policy_(page_policy(files)) {}

PageResponse PageServer::respond(std::string_view uri) const {
  static constexpr std::string_view kNotFound = "not found";
  static constexpr std::string_view kForbidden = "forbidden";
  PageResponse response;
  const PageLookup lookup = lookup_page(files_, uri, origin_);
  switch (lookup.status) {
    case PageStatus::kFound:
      response.status = 200;
      response.reason = "OK";
      response.mime = lookup.file->mime;
      response.body = lookup.file->bytes;
      break;
    case PageStatus::kForbidden:
      response.status = 403;
      response.reason = "Forbidden";
      response.mime = "text/plain";
      response.body = as_bytes(kForbidden);
      break;
    case PageStatus::kNotFound:
      response.status = 404;
      response.reason = "Not Found";
      response.mime = "text/plain";
      response.body = as_bytes(kNotFound);
      break;
  }
  response.headers = {
      {"Content-Security-Policy", policy_},
      // A script or stylesheet is taken only with its own type, never guessed from its bytes.
      {"X-Content-Type-Options", "nosniff"},
  };
  return response;
}

}  // namespace zyne::host
