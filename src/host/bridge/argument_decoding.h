#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "host/bridge/command_table.h"
#include "platform/result.h"

namespace zyne::host {

// Reads the arguments `command` declares from `args`, in the table's order. Members it does not
// declare are ignored; an optional argument that is absent or null is left out; a command without
// arguments ignores `args` whatever it is. The first key that cannot be read answers
//   "invalid args `{key}` for command `{command}`: {reason}"
// with the reason "command {command} missing required key {key}" for an absent member (or when
// `args` is no object at all), or a description of the type mismatch (see describe_mismatch).
Result<Arguments> decode_arguments(const Command& command, const nlohmann::json& args);

// "invalid type: {found}, expected {expected}", naming what the value is:
//   null · boolean `true` · integer `5` · floating point `1.5` · string "x" · sequence · map
// A string is shown in double quotes with \" \\ \n \r \t \0 escaped and any other control
// character written as \u{1b}; a float always has a fraction part (5.0).
std::string describe_mismatch(const nlohmann::json& found, std::string_view expected);

}  // namespace zyne::host
