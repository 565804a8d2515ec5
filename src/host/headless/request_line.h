#pragma once

// One line of zyne-headless: {"id": <any JSON>, "cmd": "<name>", "args": {...}} in, one answer
// line out.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "host/bridge/command_bridge.h"
#include "platform/result.h"

namespace zyne::host::headless {

struct Request {
  std::string id;  // the id member's JSON text exactly as it stood in the line
  std::string command;
  nlohmann::json args;  // an object, or null when the line has no args member
};

// Reads one request line: exactly one JSON object (after at most one leading byte-order mark),
// nothing before or after it, no NUL byte. The error is the reason a line is not a request (for
// "bad request: "). Members other than id, cmd and args are ignored; for a name given twice the
// later one counts.
Result<Request> parse_request_line(std::string_view line);

// The JSON text of the line's id member as it stood, also in a line that is no request, so that
// its refusal still reaches the sender's request: "null" when the line has no id that is one
// whole JSON value of its own.
std::string readable_id(std::string_view line);

// {"id":<id>,"ok":<result>} or {"id":<id>,"err":"<text>"}, without the line feed.
std::string answer_line(std::string_view id, const Answer& answer);

// {"id":<id>,"err":"bad request: <why>"}, without the line feed.
std::string bad_request_line(std::string_view id, std::string_view why);

}  // namespace zyne::host::headless
