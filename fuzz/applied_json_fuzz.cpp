// Fuzz target: any bytes as applied.json. The store's own reader must agree with the JSON library
// (the oracle) on which texts are an object of true/false members and on the map they hold; the
// allocation-free status read must agree with the map; and whatever map the writer is given, the
// reader must read it back unchanged.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "dedada/applied_json.h"
#include "dedada/utf8_text.h"
#include "fuzz_check.h"

namespace {

using nlohmann::json;
using zyne::dedada::AppliedMap;

// The file's rules as the JSON library reads them: no byte-order mark, no NUL (where the library
// would stop reading), one object whose members are all booleans; a later duplicate wins.
std::optional<AppliedMap> library_reading(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF") || text.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  AppliedMap map;
  bool all_booleans = true;
  // A callback sees every member's value as parsed, duplicates included; a member value that is
  // an object or an array shows only as its start.
  json::parser_callback_t keep = [&](int depth, json::parse_event_t event, json& value) {
    if (depth == 1) {
      if (event == json::parse_event_t::value) {
        all_booleans = all_booleans && value.is_boolean();
      } else if (event == json::parse_event_t::object_start ||
                 event == json::parse_event_t::array_start) {
        all_booleans = false;
      }
    }
    return true;
  };
  const json parsed = json::parse(text, keep, false);
  if (parsed.is_discarded() || !parsed.is_object() || !all_booleans) {
    return std::nullopt;
  }
  for (const auto& [name, value] : parsed.items()) {
    map.emplace(name, value.get<bool>());
  }
  return map;
}

// Names cut from the input at line feeds, valid UTF-8 only, so any name the writer may be given
// (quotes, backslashes, controls, non-ASCII) goes through a write and a read.
AppliedMap names_from(std::string_view text) {
  AppliedMap map;
  bool flag = false;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view name = text.substr(0, end);
    if (zyne::dedada::is_valid_utf8(name)) {
      map.insert_or_assign(std::string(name), flag = !flag);
    }
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return map;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const std::optional<AppliedMap> ours = zyne::dedada::parse_applied_json(text);
  const std::optional<AppliedMap> oracle = library_reading(text);
  fuzz_check(ours.has_value() == oracle.has_value(), "the reader accepts what the library does");
  if (ours) {
    fuzz_check(*ours == *oracle, "the reader finds the library's map");
    for (const auto& [name, applied] : *ours) {
      fuzz_check(zyne::dedada::applied_value(text, name) == applied, "status agrees with the map");
    }
    const std::optional<AppliedMap> again =
        zyne::dedada::parse_applied_json(zyne::dedada::format_applied_json(*ours));
    fuzz_check(again == ours, "a written map reads back");
  }
  fuzz_check(!zyne::dedada::applied_value(text, "\x01never a member") || ours,
             "a damaged file has no member");

  const AppliedMap named = names_from(text);
  const std::string written = zyne::dedada::format_applied_json(named);
  fuzz_check(zyne::dedada::parse_applied_json(written) == named, "any map reads back");
  fuzz_check(library_reading(written) == named, "the library reads what the writer writes");
  return 0;
}
