#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zyne::dedada {

// Tweak id (or any other member name found in the file) to "last action was an apply".
// An ordered map, so the file's member order is stable from one write to the next.
using AppliedMap = std::map<std::string, bool, std::less<>>;

// A borrowed callable taking (name, applied) for each member, without the allocation that a
// std::function may make: the status read stays allocation-free.
class AppliedMemberVisitor {
 public:
  template <typename F>
  AppliedMemberVisitor(F& visit)  // NOLINT: implicit, so a lambda can be passed as it is
      : object_(&visit), call_([](void* object, std::string_view name, bool applied) {
          (*static_cast<F*>(object))(name, applied);
        }) {}

  void operator()(std::string_view name, bool applied) const { call_(object_, name, applied); }

 private:
  void* object_;
  void (*call_)(void*, std::string_view, bool);
};

// The one reader of applied.json's rules: valid UTF-8 without a byte-order mark, holding one object
// whose member values are all true or false, surrounded by nothing but JSON white space. Calls
// `visit` for each member in file order (a name given twice is visited twice, so the later value
// wins for a caller that overwrites); the name is decoded and lives only during the call. Answers
// false for any other text, possibly after some members were visited: a caller then drops them.
bool read_applied_members(std::string_view text, AppliedMemberVisitor visit);

// The whole map of a text that follows the rules; nothing otherwise.
std::optional<AppliedMap> parse_applied_json(std::string_view text);

// The later value of member `name`, without building the map: false when the text breaks the
// rules (wherever that happens, before or after the member) or has no such member.
bool applied_value(std::string_view text, std::string_view name);

// Writes the map in the file's layout: "{}" when empty, otherwise one member per line, indented by
// two spaces, LF line ends and no line end after the closing brace.
std::string format_applied_json(const AppliedMap& map);

// `text` as a JSON string literal: quote and backslash escaped, \b \t \n \f \r, other controls as
// \u00xx in lower-case hex, everything else (non-ASCII included) unchanged.
std::string json_string_literal(std::string_view text);

}  // namespace zyne::dedada
