#include "host/headless/request_line.h"

#include "host/bridge/wire_json.h"

namespace zyne::host::headless {
namespace {

using nlohmann::json;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A scanner over text that the JSON parser has already accepted: it only has to find where each
// top-level member's value starts and ends, never to judge the syntax.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  void skip_blanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
      ++at_;
    }
  }
  char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
  void skip_char() { ++at_; }

  std::string_view take_string() {
    const std::size_t start = at_++;
    while (at_ < text_.size() && text_[at_] != '"') {
      at_ += text_[at_] == '\\' ? 2 : 1;
    }
    ++at_;
    return text_.substr(start, at_ - start);
  }

  std::string_view take_value() {
    const std::size_t start = at_;
    if (peek() == '"') {
      return take_string();
    }
    if (peek() == '{' || peek() == '[') {
      int depth = 0;
      do {
        if (peek() == '"') {
          take_string();
          continue;
        }
        if (peek() == '{' || peek() == '[') {
          ++depth;
        } else if (peek() == '}' || peek() == ']') {
          --depth;
        }
        ++at_;
      } while (depth > 0 && at_ < text_.size());
      return text_.substr(start, at_ - start);
    }
    while (at_ < text_.size() &&
           std::string_view(",}] \t\r\n").find(text_[at_]) == std::string_view::npos) {
      ++at_;
    }
    return text_.substr(start, at_ - start);
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

bool names_id(std::string_view key_token) {
  if (key_token == "\"id\"") {
    return true;
  }
  // A name written with escapes, such as "\u0069d", is still the member id.
  return key_token.find('\\') != std::string_view::npos &&
         json::parse(key_token).get_ref<const std::string&>() == "id";
}

// The text of the last top-level member named id, of an object the parser accepted.
std::string raw_id(std::string_view object_text) {
  Scanner scan(object_text);
  std::string_view id;
  scan.skip_blanks();
  scan.skip_char();  // {
  for (;;) {
    scan.skip_blanks();
    if (scan.peek() != '"') {
      break;  // } of an empty or finished object
    }
    const std::string_view key = scan.take_string();
    scan.skip_blanks();
    scan.skip_char();  // :
    scan.skip_blanks();
    const std::string_view value = scan.take_value();
    if (names_id(key)) {
      id = value;
    }
    scan.skip_blanks();
    if (scan.peek() != ',') {
      break;
    }
    scan.skip_char();
  }
  return std::string(id);
}

// The parser's message without its "[json.exception.parse_error.101] " tag.
std::string parse_failure(const json::exception& error) {
  std::string_view text = error.what();
  const std::size_t tag_end = text.find("] ");
  if (text.starts_with("[json.exception") && tag_end != std::string_view::npos) {
    text.remove_prefix(tag_end + 2);
  }
  return std::string(text);
}

}  // namespace

Result<Request> parse_request_line(std::string_view line) {
  if (line.starts_with(kByteOrderMark)) {
    line.remove_prefix(kByteOrderMark.size());
  }
  json parsed;
  try {
    parsed = json::parse(line);
  } catch (const json::exception& error) {  // parse_error, or out_of_range for 1e400
    return Error{parse_failure(error)};
  }
  if (!parsed.is_object()) {
    return Error{"a request is a JSON object"};
  }
  if (!parsed.contains("id")) {
    return Error{"missing member `id`"};
  }
  const auto command = parsed.find("cmd");
  if (command == parsed.end()) {
    return Error{"missing member `cmd`"};
  }
  if (!command->is_string()) {
    return Error{"member `cmd` is not a string"};
  }
  Request request;
  request.command = command->get_ref<const std::string&>();
  const auto args = parsed.find("args");
  if (args != parsed.end()) {
    if (!args->is_object()) {
      return Error{"member `args` is not an object"};
    }
    request.args = std::move(*args);
  }
  request.id = raw_id(line);
  return request;
}

std::string answer_line(std::string_view id, const Answer& answer) {
  std::string line;
  line.reserve(id.size() + answer.json.size() + 16);
  line += "{\"id\":";
  line += id;
  line += answer.ok ? ",\"ok\":" : ",\"err\":";
  line += answer.json;
  line += '}';
  return line;
}

std::string bad_request_line(std::string_view why) {
  return "{\"id\":null,\"err\":" + wire::text("bad request: " + std::string(why)) + "}";
}

}  // namespace zyne::host::headless
