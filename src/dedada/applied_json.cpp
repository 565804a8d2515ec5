#include "dedada/applied_json.h"

#include <cstddef>
#include <nlohmann/json.hpp>

#include "dedada/utf8_text.h"

namespace zyne::dedada {

namespace {

using Json = nlohmann::json;

// Accepts exactly one object of boolean members; every other event stops the parse, so nested
// values, arrays, nulls, numbers and strings as values all fail the whole file.
class AppliedSax final : public nlohmann::json_sax<Json> {
 public:
  bool null() override { return false; }
  bool boolean(bool value) override {
    if (depth_ != 1) {
      return false;
    }
    map_.insert_or_assign(pending_key_, value);  // a later duplicate replaces the earlier one
    return true;
  }
  bool number_integer(number_integer_t) override { return false; }
  bool number_unsigned(number_unsigned_t) override { return false; }
  bool number_float(number_float_t, const string_t&) override { return false; }
  bool string(string_t&) override { return false; }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override {
    if (depth_ != 0 || saw_object_) {
      return false;
    }
    depth_ = 1;
    saw_object_ = true;
    return true;
  }
  bool key(string_t& name) override {
    pending_key_ = name;
    return true;
  }
  bool end_object() override {
    depth_ = 0;
    return true;
  }
  bool start_array(std::size_t) override { return false; }
  bool end_array() override { return false; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

  bool saw_object() const { return saw_object_; }
  AppliedMap take_map() { return std::move(map_); }

 private:
  int depth_ = 0;
  bool saw_object_ = false;
  std::string pending_key_;
  AppliedMap map_;
};

bool starts_with_byte_order_mark(std::string_view text) {
  return text.starts_with("\xEF\xBB\xBF");
}

}  // namespace

std::optional<AppliedMap> parse_applied_json(std::string_view text) {
  // The library would skip a byte-order mark silently and takes a NUL byte for the end of the
  // text; JSON allows neither, so both are refused here.
  if (starts_with_byte_order_mark(text) || text.find('\0') != std::string_view::npos ||
      !is_valid_utf8(text)) {
    return std::nullopt;
  }
  AppliedSax sax;
  bool parsed = false;
  try {
    parsed = Json::sax_parse(text.begin(), text.end(), &sax, nlohmann::json::input_format_t::json,
                             /*strict=*/true, /*ignore_comments=*/false);
  } catch (...) {
    parsed = false;  // a damaged file reads as empty; nothing may escape the store
  }
  if (!parsed || !sax.saw_object()) {
    return std::nullopt;
  }
  return sax.take_map();
}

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
