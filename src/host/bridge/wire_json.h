#pragma once

// The JSON that goes to the page: keys in record order, no white space, floats in their shortest
// round-trip form with a fraction part (16.0, not 16), 32-bit floats printed from their own value
// (12.3, not 12.300000190734863), non-finite floats as null, integers in plain decimal, strings
// with standard JSON escaping.

#include <cstdint>
#include <string>
#include <string_view>

#include "maintenance/cleanup.h"
#include "maintenance/system_info.h"

namespace zyne::host::wire {

void append_double(std::string& out, double value);
void append_float(std::string& out, float value);
void append_unsigned(std::string& out, std::uint64_t value);
// Escapes " and \, writes \b \f \n \r \t, other control characters as \u00XX (lower-case hex),
// everything else unchanged. Bytes that are not valid UTF-8 are written as U+FFFD.
void append_text(std::string& out, std::string_view text);

inline std::string null() {
  return "null";
}
inline std::string boolean(bool value) {
  return value ? "true" : "false";
}
std::string text(std::string_view value);

std::string encode(const maintenance::SystemInfo& info);
std::string encode(const maintenance::LiveStats& stats);
std::string encode(const maintenance::CleanupResult& result);

}  // namespace zyne::host::wire
