#include "host/bridge/argument_decoding.h"

#include <charconv>

#include "host/bridge/wire_json.h"

namespace zyne::host {
namespace {

using nlohmann::json;

// A string as the mismatch text shows it: in double quotes, control characters escaped.
std::string quoted(const std::string& text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          out += "\\u{";
          if (c >= 0x10)
            out.push_back(kHex[c >> 4]);
          out.push_back(kHex[c & 0xF]);
          out += '}';
        } else {
          out.push_back(ch);
        }
    }
  }
  out += '"';
  return out;
}

std::string integer_text(const json& value) {
  char buffer[24];
  const auto result =
      value.is_number_unsigned()
          ? std::to_chars(buffer, buffer + sizeof buffer, value.get<json::number_unsigned_t>())
          : std::to_chars(buffer, buffer + sizeof buffer, value.get<json::number_integer_t>());
  return std::string(buffer, result.ptr);
}

std::string unexpected(const json& value) {
  switch (value.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return value.get<bool>() ? "boolean `true`" : "boolean `false`";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
      return "integer `" + integer_text(value) + "`";
    case json::value_t::number_float: {
      std::string text = "floating point `";
      wire::append_double(text, value.get<double>());
      return text + "`";
    }
    case json::value_t::string:
      return "string " + quoted(value.get_ref<const std::string&>());
    case json::value_t::array:
      return "sequence";
    case json::value_t::object:
      return "map";
    default:
      return "byte array";  // binary values: the text parser never makes them
  }
}

Error argument_error(const Command& command, const ArgSpec& declared, const std::string& reason) {
  return Error{"invalid args `" + declared.key + "` for command `" + command.name + "`: " + reason};
}

}  // namespace

std::string describe_mismatch(const json& found, std::string_view expected) {
  return "invalid type: " + unexpected(found) + ", expected " + std::string(expected);
}

Result<Arguments> decode_arguments(const Command& command, const json& args) {
  std::vector<Arguments::Value> values;
  values.reserve(command.args.size());
  for (const ArgSpec& declared : command.args) {
    const json* member = nullptr;
    if (args.is_object()) {
      const auto found = args.find(declared.key);
      if (found != args.end()) {
        member = &*found;
      }
    }
    if (declared.optional && (member == nullptr || member->is_null())) {
      values.emplace_back(std::monostate{});
      continue;
    }
    if (member == nullptr) {
      return argument_error(command, declared,
                            "command " + command.name + " missing required key " + declared.key);
    }
    switch (declared.kind) {
      case ArgKind::kText:
        if (!member->is_string()) {
          return argument_error(command, declared, describe_mismatch(*member, "a string"));
        }
        values.emplace_back(member->get_ref<const std::string&>());
        break;
      case ArgKind::kTextList: {
        if (!member->is_array()) {
          return argument_error(command, declared, describe_mismatch(*member, "a sequence"));
        }
        std::vector<std::string> texts;
        texts.reserve(member->size());
        for (const json& element : *member) {
          if (!element.is_string()) {
            return argument_error(command, declared, describe_mismatch(element, "a string"));
          }
          texts.push_back(element.get_ref<const std::string&>());
        }
        values.emplace_back(std::move(texts));
        break;
      }
    }
  }
  return Arguments(std::move(values));
}

}  // namespace zyne::host
