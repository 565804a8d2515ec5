#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace winsim {

enum class ValueType { Sz, ExpandSz, Binary, Dword, MultiSz, Qword };

// "REG_SZ", "REG_EXPAND_SZ", "REG_BINARY", "REG_DWORD", "REG_MULTI_SZ", "REG_QWORD".
std::string_view type_name(ValueType type);
std::optional<ValueType> parse_type_name(std::string_view name);

// One named value of a key. The key's default value ("(Default)" in PowerShell and regedit) has
// the empty name, as in the Windows registry itself. Only the member that fits `type` is used.
struct RegistryValue {
  std::string name;
  ValueType type = ValueType::Sz;
  std::string text;                 // REG_SZ, REG_EXPAND_SZ
  std::uint64_t number = 0;         // REG_DWORD (0..4294967295), REG_QWORD
  std::vector<std::string> lines;   // REG_MULTI_SZ
  std::vector<std::uint8_t> bytes;  // REG_BINARY

  static RegistryValue sz(std::string name, std::string text);
  static RegistryValue expand_sz(std::string name, std::string text);
  static RegistryValue dword(std::string name, std::uint32_t number);
  static RegistryValue qword(std::string name, std::uint64_t number);
  static RegistryValue multi_sz(std::string name, std::vector<std::string> lines);
  static RegistryValue binary(std::string name, std::vector<std::uint8_t> bytes);

  // The data as `winsim reg get` prints it: numbers in decimal, strings as they are, REG_MULTI_SZ
  // lines joined by "\0" shown as the two characters backslash-zero, REG_BINARY as lower-case hex
  // pairs separated by blanks.
  std::string data_text() const;

  bool operator==(const RegistryValue&) const = default;
};

}  // namespace winsim
