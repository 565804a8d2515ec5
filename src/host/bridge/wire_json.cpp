#include "host/bridge/wire_json.h"

#include <charconv>
#include <cmath>

#include "dedada/utf8_text.h"

namespace zyne::host::wire {
namespace {

template <typename Float>
void append_floating(std::string& out, Float value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  // std::to_chars without a format is the shortest text that reads back to the same value of
  // this type, so a float prints as 12.3 and not as its double widening.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  const std::string_view digits(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const std::size_t exponent = digits.find('e');
  const std::string_view mantissa = digits.substr(0, exponent);
  out += mantissa;
  if (mantissa.find('.') == std::string_view::npos) {
    out += ".0";
  }
  if (exponent != std::string_view::npos) {
    out += digits.substr(exponent);
  }
}

void append_escaped(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  std::size_t plain_from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') {
      continue;
    }
    out.append(text, plain_from, i - plain_from);
    plain_from = i + 1;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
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
      default:
        out += "\\u00";
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 0xF]);
    }
  }
  out.append(text, plain_from);
  out.push_back('"');
}

}  // namespace

void append_double(std::string& out, double value) {
  append_floating(out, value);
}
void append_float(std::string& out, float value) {
  append_floating(out, value);
}

void append_unsigned(std::string& out, std::uint64_t value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void append_text(std::string& out, std::string_view text) {
  if (dedada::is_valid_utf8(text)) {
    append_escaped(out, text);
  } else {
    append_escaped(out, dedada::decode_utf8_lossy(text));
  }
}

std::string text(std::string_view value) {
  std::string out;
  out.reserve(value.size() + 2);
  append_text(out, value);
  return out;
}

std::string encode(const maintenance::SystemInfo& info) {
  std::string out = "{\"os\":";
  append_text(out, info.os);
  out += ",\"cpu\":";
  append_text(out, info.cpu);
  out += ",\"gpu\":";
  append_text(out, info.gpu);
  out += ",\"ram_total\":";
  append_double(out, info.ram_total);
  out += ",\"ram_used\":";
  append_double(out, info.ram_used);
  out += ",\"processes\":";
  append_unsigned(out, info.processes);
  out += ",\"uptime_hours\":";
  append_unsigned(out, info.uptime_hours);
  out += ",\"cpu_usage\":";
  append_float(out, info.cpu_usage);
  out += '}';
  return out;
}

std::string encode(const maintenance::LiveStats& stats) {
  std::string out = "{\"cpu_usage\":";
  append_float(out, stats.cpu_usage);
  out += ",\"ram_used\":";
  append_double(out, stats.ram_used);
  out += ",\"ram_total\":";
  append_double(out, stats.ram_total);
  out += ",\"processes\":";
  append_unsigned(out, stats.processes);
  out += '}';
  return out;
}

std::string encode(const maintenance::CleanupResult& result) {
  std::string out = "{\"freed_mb\":";
  append_unsigned(out, result.freed_mb);
  out += '}';
  return out;
}

}  // namespace zyne::host::wire
