#include "dedada/applied_json.h"

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>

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

// Length of the UTF-8 sequence that starts at text[at], or 0 when it is not a well-formed one
// (overlong forms, surrogates and code points above U+10FFFF are rejected).
std::size_t utf8_sequence_length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(at);
  if (lead < 0x80) {
    return 1;
  }
  std::size_t length = 0;
  std::uint8_t second_min = 0x80;
  std::uint8_t second_max = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    second_min = lead == 0xE0 ? 0xA0 : 0x80;
    second_max = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    second_min = lead == 0xF0 ? 0x90 : 0x80;
    second_max = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return 0;
  }
  if (text.size() - at < length) {
    return 0;
  }
  if (byte(at + 1) < second_min || byte(at + 1) > second_max) {
    return 0;
  }
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) {
      return 0;
    }
  }
  return length;
}

bool is_valid_utf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = utf8_sequence_length(text, at);
    if (length == 0) {
      return false;
    }
    at += length;
  }
  return true;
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
