#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "dedada/tweak_table.h"

namespace zyne::dedada {

// The value one script of a registry tweak leaves behind: a DWORD, a String, or no value at all.
struct RegistryValue {
  enum class Kind { kDword, kString, kRemoved };
  Kind kind;
  std::uint32_t dword = 0;
  std::string_view text;
};

constexpr RegistryValue dword_value(std::uint32_t value) {
  return {RegistryValue::Kind::kDword, value, {}};
}
constexpr RegistryValue string_value(std::string_view value) {
  return {RegistryValue::Kind::kString, 0, value};
}
constexpr RegistryValue value_removed() {
  return {RegistryValue::Kind::kRemoved, 0, {}};
}

// A tweak that sets one registry value on apply and another (or none) on revert, under one key.
struct RegistryTweak {
  std::string_view id;
  std::string_view path;
  std::string_view name;
  RegistryValue apply;
  RegistryValue revert;
};

// Builds the script that leaves `value` as the named value under `path`.
std::string registry_value_script(std::string_view path, std::string_view name,
                                  const RegistryValue& value);

TweakEntry registry_entry(const RegistryTweak& tweak);

// The rows, by the page's category groups.
std::vector<TweakEntry> performance_and_gaming_rows();
std::vector<TweakEntry> network_and_input_rows();
std::vector<TweakEntry> privacy_and_visual_rows();
std::vector<TweakEntry> browser_and_debloat_rows();

}  // namespace zyne::dedada
