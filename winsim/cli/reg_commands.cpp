#include <ostream>

#include "commands.h"
#include "winsim/machine/store.h"
#include "winsim/machine/text.h"

namespace winsim::cli {

namespace {

std::string shown_name(const RegistryValue& value) {
  return value.name.empty() ? "(Default)" : value.name;
}

// The value as named, or the default value when "(Default)" is asked for, as regedit shows it.
std::optional<RegistryValue> find_value(const Machine& machine, const KeyPath& key,
                                        const std::string& name) {
  if (auto value = machine.registry.get_value(key, name))
    return value;
  if (iequals(name, "(Default)"))
    return machine.registry.get_value(key, "");
  return std::nullopt;
}

int reg_get(const Machine& machine, const KeyPath& key, const std::string& name, std::ostream& out,
            std::ostream& err) {
  if (!machine.registry.key_exists(key)) {
    err << "winsim: key not found: " << key.native_form() << "\n";
    return kFailed;
  }
  const auto value = find_value(machine, key, name);
  if (!value) {
    err << "winsim: value not found: '" << name << "' under " << key.native_form() << "\n";
    return kFailed;
  }
  out << type_name(value->type) << " " << value->data_text() << "\n";
  return kOk;
}

// The layout of `reg query`: the key, its values indented, then each subkey's full name.
int reg_list(const Machine& machine, const KeyPath& key, std::ostream& out, std::ostream& err) {
  const auto stored = machine.registry.stored_case(key);
  if (!stored) {
    err << "winsim: key not found: " << key.native_form() << "\n";
    return kFailed;
  }
  out << stored->native_form() << "\n";
  const auto values = machine.registry.values(*stored).value_or(std::vector<RegistryValue>{});
  for (const auto& value : values) {
    out << "    " << shown_name(value) << "    " << type_name(value.type) << "    "
        << value.data_text() << "\n";
  }
  const auto subkeys = machine.registry.subkey_names(*stored).value_or(std::vector<std::string>{});
  if (!subkeys.empty())
    out << "\n";
  for (const auto& name : subkeys)
    out << stored->child(name).native_form() << "\n";
  return kOk;
}

}  // namespace

int run_reg(const Args& args, std::ostream& out, std::ostream& err) {
  const bool get = args.size() == 3 && args[0] == "get";
  const bool list = args.size() == 2 && args[0] == "list";
  if (!get && !list)
    return usage(err, "reg needs: get <key> <value name> | list <key>");
  auto key = parse_any_registry_path(args[1]);
  if (!key)
    return usage(err, key.error());
  auto machine = load_machine();
  if (!machine) {
    err << "winsim: " << machine.error() << "\n";
    return kFailed;
  }
  return get ? reg_get(*machine.value(), key.value(), args[2], out, err)
             : reg_list(*machine.value(), key.value(), out, err);
}

}  // namespace winsim::cli
