#include "dedada/applied_json.h"

namespace zyne::dedada {

std::string json_string_literal(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string literal = "\"";
  for (char c : text) {
    switch (c) {
      case '"':
        literal += "\\\"";
        break;
      case '\\':
        literal += "\\\\";
        break;
      case '\b':
        literal += "\\b";
        break;
      case '\t':
        literal += "\\t";
        break;
      case '\n':
        literal += "\\n";
        break;
      case '\f':
        literal += "\\f";
        break;
      case '\r':
        literal += "\\r";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          literal += "\\u00";
          literal += kHex[static_cast<unsigned char>(c) >> 4];
          literal += kHex[static_cast<unsigned char>(c) & 0x0F];
        } else {
          literal += c;
        }
    }
  }
  literal += '"';
  return literal;
}

std::string format_applied_json(const AppliedMap& map) {
  if (map.empty()) {
    return "{}";
  }
  std::string text = "{";
  bool first = true;
  for (const auto& [name, applied] : map) {
    text += first ? "\n  " : ",\n  ";
    text += json_string_literal(name);
    text += applied ? ": true" : ": false";
    first = false;
  }
  text += "\n}";
  return text;
}

}  // namespace zyne::dedada
