#include "winsim/registry_view/registry_view.h"

#include "winsim/machine/store.h"

namespace winsim {

namespace {

std::optional<RegistryValue> read_value(std::string_view hive, std::string_view key,
                                        std::string_view name) {
  auto path = parse_any_registry_path(std::string(hive) + "\\" + std::string(key));
  if (!path)
    return std::nullopt;
  // Never creates a machine: without one the backend simply has no registry to read.
  auto machine = load_machine_unlocked(default_root());
  if (!machine)
    return std::nullopt;
  return machine.value()->registry.get_value(path.value(), name);
}

}  // namespace

std::optional<std::string> read_simulated_registry_string(std::string_view hive,
                                                          std::string_view key,
                                                          std::string_view name) {
  auto value = read_value(hive, key, name);
  if (!value || (value->type != ValueType::Sz && value->type != ValueType::ExpandSz)) {
    return std::nullopt;
  }
  return value->text;
}

std::optional<std::uint32_t> read_simulated_registry_dword(std::string_view hive,
                                                           std::string_view key,
                                                           std::string_view name) {
  auto value = read_value(hive, key, name);
  if (!value || value->type != ValueType::Dword)
    return std::nullopt;
  return static_cast<std::uint32_t>(value->number);
}

}  // namespace winsim
