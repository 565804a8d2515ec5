// Fuzz target: any JSON text as the arguments of each command shape of the bridge. A command either
// gets exactly the strings the object holds, in its table's order, or one argument error in the
// fixed form; every error text, whatever the values, goes out as a valid JSON string.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "fuzz_check.h"
#include "host/bridge/argument_decoding.h"
#include "host/bridge/wire_json.h"

namespace {

using namespace zyne::host;
using nlohmann::json;

const Command kShapes[] = {
    {"get_live_stats", {}, RunsOn::kPool, {}},
    {"apply_tweak", {{"id", ArgKind::kText}}, RunsOn::kPool, {}},
    {"run_cleanup", {{"ids", ArgKind::kTextList}}, RunsOn::kPool, {}},
    {"two", {{"a", ArgKind::kText}, {"b", ArgKind::kTextList}}, RunsOn::kPool, {}},
};

bool is_text_list(const json& value) {
  if (!value.is_array()) {
    return false;
  }
  for (const json& element : value) {
    if (!element.is_string()) {
      return false;
    }
  }
  return true;
}

bool readable(const json& args, const ArgSpec& declared) {
  if (!args.is_object() || !args.contains(declared.key)) {
    return false;
  }
  const json& value = args[declared.key];
  return declared.kind == ArgKind::kText ? value.is_string() : is_text_list(value);
}

void check_decoding(const Command& command, const json& args) {
  const zyne::Result<Arguments> decoded = decode_arguments(command, args);
  bool all_readable = true;
  for (const ArgSpec& declared : command.args) {
    all_readable = all_readable && readable(args, declared);
  }
  fuzz_check(decoded.ok() == all_readable, "decodes exactly when every argument is readable");
  if (!decoded) {
    fuzz_check(decoded.error().starts_with("invalid args `"), "the error has the fixed form");
    fuzz_check(json::accept(wire::text(decoded.error())), "the error goes out as JSON");
    return;
  }
  fuzz_check(decoded.value().size() == command.args.size(), "one value per argument");
  for (std::size_t i = 0; i < command.args.size(); ++i) {
    const json& value = args[command.args[i].key];
    if (command.args[i].kind == ArgKind::kText) {
      fuzz_check(decoded.value().text(i) == value.get_ref<const std::string&>(), "text as sent");
    } else {
      fuzz_check(decoded.value().text_list(i) == value.get<std::vector<std::string>>(),
                 "list as sent");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const json args = json::parse(text, nullptr, false);
  if (args.is_discarded()) {
    return 0;
  }
  for (const Command& command : kShapes) {
    check_decoding(command, args);
  }
  fuzz_check(json::accept(wire::text(describe_mismatch(args, "a string"))),
             "a mismatch description goes out as JSON");
  return 0;
}
