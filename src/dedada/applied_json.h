#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zyne::dedada {

// Tweak id (or any other member name found in the file) to "last action was an apply".
// An ordered map, so the file's member order is stable from one write to the next.
using AppliedMap = std::map<std::string, bool, std::less<>>;

// Reads the text of applied.json: valid UTF-8 without a byte-order mark, holding one object whose
// member values are all true or false, surrounded by nothing but JSON white space. A name given
// twice keeps its later value. Answers nothing for any other text.
std::optional<AppliedMap> parse_applied_json(std::string_view text);

// Writes the map in the file's layout: "{}" when empty, otherwise one member per line, indented by
// two spaces, LF line ends and no line end after the closing brace.
std::string format_applied_json(const AppliedMap& map);

// `text` as a JSON string literal: quote and backslash escaped, \b \t \n \f \r, other controls as
// \u00xx in lower-case hex, everything else (non-ASCII included) unchanged.
std::string json_string_literal(std::string_view text);

}  // namespace zyne::dedada
