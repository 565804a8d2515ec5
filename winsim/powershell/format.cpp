/*
 * Renders a statement's result values as console text in one string: arrays are flattened to any
 * depth, nulls print nothing, and objects not marked format_as_text become property lists.
 */
#include "format.h"

#include <algorithm>

namespace winsim::pwsh {

namespace {

// An array held in a property stays on one line: 1 and 2 give {1, 2}, an empty array {}.
std::string property_text(const Value& value) {
  if (value.is_array()) {
    std::string text = "{";
    bool first = true;
    for (const auto& item : value.items()) {
      if (!first) {
        text += ", ";
      }
      text += to_text(item);
      first = false;
    }
    return text + "}";
  }
  return to_text(value);
}

void format_object(const Object& object, std::string& out) {
  // Padding to the longest name aligns the colons: next to Name, Id gets two extra spaces.
  std::size_t width = 0;
  for (const auto& [name, value] : object.properties) {
    width = std::max(width, name.size());
  }
  out += "\r\n";
  for (const auto& [name, value] : object.properties) {
    out += name + std::string(width - name.size(), ' ') + " : " + property_text(value) + "\r\n";
  }
  out += "\r\n";
}

void format_one(const Value& value, std::string& out) {
  if (value.is_null()) {
    return;
  }
  if (value.is_array()) {
    for (const auto& item : value.items()) {
      format_one(item, out);
    }
    return;
  }
  if (value.is_object() && !value.object().format_as_text) {
    format_object(value.object(), out);
    return;
  }
  out += to_text(value) + "\r\n";
}

}  // namespace

std::string format_output(const Values& values) {
  std::string out;
  for (const auto& value : values) {
    format_one(value, out);
  }
  return out;
}

}  // namespace winsim::pwsh
