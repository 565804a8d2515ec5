#include "winsim/machine/registry.h"

#include <algorithm>
#include <utility>

#include "winsim/machine/text.h"

namespace winsim {

namespace {

template <typename Items>
auto find_named(Items& items, std::string_view name) -> decltype(&items.front()) {
  for (auto& item : items) {
    if (iequals(item.name, name))
      return &item;
  }
  return nullptr;
}

}  // namespace

RegistryKey* RegistryKey::find_subkey(std::string_view key_name) {
  return find_named(subkeys, key_name);
}
const RegistryKey* RegistryKey::find_subkey(std::string_view key_name) const {
  return find_named(subkeys, key_name);
}
RegistryValue* RegistryKey::find_value(std::string_view value_name) {
  return find_named(values, value_name);
}
const RegistryValue* RegistryKey::find_value(std::string_view value_name) const {
  return find_named(values, value_name);
}

Registry::Registry() {
  local_machine_.name = hive_native_name(Hive::LocalMachine);
  current_user_.name = hive_native_name(Hive::CurrentUser);
}

RegistryKey& Registry::hive_root(Hive hive) {
  return hive == Hive::LocalMachine ? local_machine_ : current_user_;
}

const RegistryKey& Registry::hive_root(Hive hive) const {
  return hive == Hive::LocalMachine ? local_machine_ : current_user_;
}

RegistryKey* Registry::find_key(const KeyPath& path) {
  RegistryKey* key = &hive_root(path.hive);
  for (const auto& part : path.parts) {
    key = key->find_subkey(part);
    if (key == nullptr)
      return nullptr;
  }
  return key;
}

const RegistryKey* Registry::find_key(const KeyPath& path) const {
  const RegistryKey* key = &hive_root(path.hive);
  for (const auto& part : path.parts) {
    key = key->find_subkey(part);
    if (key == nullptr)
      return nullptr;
  }
  return key;
}

std::optional<KeyPath> Registry::stored_case(const KeyPath& path) const {
  KeyPath out{path.hive, {}};
  const RegistryKey* key = &hive_root(path.hive);
  for (const auto& part : path.parts) {
    key = key->find_subkey(part);
    if (key == nullptr)
      return std::nullopt;
    out.parts.push_back(key->name);
  }
  return out;
}

bool Registry::create_key(const KeyPath& path) {
  RegistryKey* key = &hive_root(path.hive);
  bool created = false;
  for (const auto& part : path.parts) {
    RegistryKey* next = key->find_subkey(part);
    if (next == nullptr) {
      key->subkeys.push_back(RegistryKey{part, {}, {}});
      next = &key->subkeys.back();
      created = true;
    }
    key = next;
  }
  return created;
}

RegStatus Registry::replace_key(const KeyPath& path) {
  if (path.is_hive_root())
    return RegStatus::HiveRoot;
  if (create_key(path))
    return RegStatus::Ok;
  RegistryKey* key = find_key(path);
  key->values.clear();
  key->subkeys.clear();
  return RegStatus::Ok;
}

RegStatus Registry::delete_key(const KeyPath& path, bool recursive) {
  if (path.is_hive_root())
    return RegStatus::HiveRoot;
  RegistryKey* parent = find_key(path.parent());
  if (parent == nullptr)
    return RegStatus::KeyMissing;
  auto it = std::find_if(parent->subkeys.begin(), parent->subkeys.end(),
                         [&](const RegistryKey& k) { return iequals(k.name, path.parts.back()); });
  if (it == parent->subkeys.end())
    return RegStatus::KeyMissing;
  if (!recursive && !it->subkeys.empty())
    return RegStatus::HasSubkeys;
  parent->subkeys.erase(it);
  return RegStatus::Ok;
}

std::optional<std::vector<std::string>> Registry::subkey_names(const KeyPath& path) const {
  const RegistryKey* key = find_key(path);
  if (key == nullptr)
    return std::nullopt;
  std::vector<std::string> names;
  names.reserve(key->subkeys.size());
  for (const auto& sub : key->subkeys)
    names.push_back(sub.name);
  return names;
}

std::optional<std::vector<RegistryValue>> Registry::values(const KeyPath& path) const {
  const RegistryKey* key = find_key(path);
  if (key == nullptr)
    return std::nullopt;
  return key->values;
}

std::optional<RegistryValue> Registry::get_value(const KeyPath& path, std::string_view name) const {
  const RegistryKey* key = find_key(path);
  if (key == nullptr)
    return std::nullopt;
  const RegistryValue* value = key->find_value(name);
  if (value == nullptr)
    return std::nullopt;
  return *value;
}

RegStatus Registry::set_value(const KeyPath& path, RegistryValue value) {
  // A REG_DWORD holds four bytes; whatever a caller put in the wider field, only those are kept.
  if (value.type == ValueType::Dword) {
    value.number &= 0xffffffffULL;
  }
  RegistryKey* key = find_key(path);
  if (key == nullptr)
    return RegStatus::KeyMissing;
  if (RegistryValue* existing = key->find_value(value.name)) {
    value.name = existing->name;
    *existing = std::move(value);
  } else {
    key->values.push_back(std::move(value));
  }
  return RegStatus::Ok;
}

RegStatus Registry::remove_value(const KeyPath& path, std::string_view name) {
  RegistryKey* key = find_key(path);
  if (key == nullptr)
    return RegStatus::KeyMissing;
  auto it = std::find_if(key->values.begin(), key->values.end(),
                         [&](const RegistryValue& v) { return iequals(v.name, name); });
  if (it == key->values.end())
    return RegStatus::ValueMissing;
  key->values.erase(it);
  return RegStatus::Ok;
}

}  // namespace winsim
