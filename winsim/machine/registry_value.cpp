#include "winsim/machine/registry_value.h"

#include <array>
#include <utility>

namespace winsim {

namespace {

struct TypeName {
  ValueType type;
  std::string_view name;
};

constexpr std::array<TypeName, 6> kTypeNames{{
    {ValueType::Sz, "REG_SZ"},
    {ValueType::ExpandSz, "REG_EXPAND_SZ"},
    {ValueType::Binary, "REG_BINARY"},
    {ValueType::Dword, "REG_DWORD"},
    {ValueType::MultiSz, "REG_MULTI_SZ"},
    {ValueType::Qword, "REG_QWORD"},
}};

}  // namespace

std::string_view type_name(ValueType type) {
  for (const auto& entry : kTypeNames) {
    if (entry.type == type)
      return entry.name;
  }
  return "REG_NONE";
}

std::optional<ValueType> parse_type_name(std::string_view name) {
  for (const auto& entry : kTypeNames) {
    if (entry.name == name)
      return entry.type;
  }
  return std::nullopt;
}

RegistryValue RegistryValue::sz(std::string name, std::string text) {
  RegistryValue v;
  v.name = std::move(name);
  v.type = ValueType::Sz;
  v.text = std::move(text);
  return v;
}

RegistryValue RegistryValue::expand_sz(std::string name, std::string text) {
  RegistryValue v = sz(std::move(name), std::move(text));
  v.type = ValueType::ExpandSz;
  return v;
}

RegistryValue RegistryValue::dword(std::string name, std::uint32_t number) {
  RegistryValue v;
  v.name = std::move(name);
  v.type = ValueType::Dword;
  v.number = number;
  return v;
}

RegistryValue RegistryValue::qword(std::string name, std::uint64_t number) {
  RegistryValue v;
  v.name = std::move(name);
  v.type = ValueType::Qword;
  v.number = number;
  return v;
}

RegistryValue RegistryValue::multi_sz(std::string name, std::vector<std::string> lines) {
  RegistryValue v;
  v.name = std::move(name);
  v.type = ValueType::MultiSz;
  v.lines = std::move(lines);
  return v;
}

RegistryValue RegistryValue::binary(std::string name, std::vector<std::uint8_t> bytes) {
  RegistryValue v;
  v.name = std::move(name);
  v.type = ValueType::Binary;
  v.bytes = std::move(bytes);
  return v;
}

std::string RegistryValue::data_text() const {
  switch (type) {
    case ValueType::Sz:
    case ValueType::ExpandSz:
      return text;
    case ValueType::Dword:
    case ValueType::Qword:
      return std::to_string(number);
    case ValueType::MultiSz: {
      std::string out;
      for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
          out += "\\0";
        out += lines[i];
      }
      return out;
    }
    case ValueType::Binary: {
      static constexpr char kHex[] = "0123456789abcdef";
      std::string out;
      for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0)
          out += ' ';
        out += kHex[bytes[i] >> 4];
        out += kHex[bytes[i] & 0x0f];
      }
      return out;
    }
  }
  return {};
}

}  // namespace winsim
