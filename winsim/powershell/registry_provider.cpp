#include <limits>

#include "interpreter.h"
#include "providers.h"
#include "scanner.h"
#include "winsim/machine/environment.h"
#include "winsim/machine/machine.h"
#include "winsim/machine/text.h"

namespace winsim::pwsh::registry_provider {

namespace {

using winsim::Hive;
using winsim::KeyPath;
using winsim::RegistryValue;
using winsim::RegStatus;
using winsim::ValueType;

Flow<void> bad_path(CommandCall& call, const std::string& path, const std::string& message) {
  return call.error(message, "ObjectNotFound", "ItemNotFoundException", "PathNotFound", path);
}

// The existing keys a path names; "*", "?" and "[...]" match key names part by part. Each match
// carries its key, so a part costs one look among its parent's subkeys, not a walk from the hive.
// With `literal` (-LiteralPath) every part is a name as written, wildcard characters and all.
std::vector<KeyPath> resolve_keys(const winsim::Registry& registry, const KeyPath& pattern,
                                  bool literal = false) {
  struct Match {
    KeyPath path;
    const winsim::RegistryKey* key;
  };
  std::vector<Match> current;
  current.push_back({KeyPath{pattern.hive, {}}, &registry.hive_root(pattern.hive)});
  for (const auto& part : pattern.parts) {
    std::vector<Match> next;
    for (auto& match : current) {
      if (!literal && winsim::has_wildcards(part)) {
        for (const auto& subkey : match.key->subkeys) {
          if (winsim::wildcard_match(part, subkey.name)) {
            next.push_back({match.path.child(subkey.name), &subkey});
          }
        }
      } else if (const winsim::RegistryKey* subkey = match.key->find_subkey(part)) {
        match.path.parts.push_back(subkey->name);
        next.push_back({std::move(match.path), subkey});
      }
    }
    current = std::move(next);
  }
  std::vector<KeyPath> keys;
  for (auto& match : current) {
    keys.push_back(std::move(match.path));
  }
  return keys;
}

bool path_has_wildcards(const KeyPath& path) {
  for (const auto& part : path.parts) {
    if (winsim::has_wildcards(part)) {
      return true;
    }
  }
  return false;
}

// Resolves a path for a command that needs existing keys: reports a missing path once.
Flow<std::vector<KeyPath>> existing_keys(CommandCall& call, const std::string& path) {
  auto parsed = winsim::parse_ps_registry_path(path);
  if (!parsed.ok()) {
    auto flow = bad_path(call, path, parsed.error());
    if (!flow.ok()) {
      return flow.stop();
    }
    return std::vector<KeyPath>{};
  }
  auto keys = resolve_keys(call.machine().registry, parsed.value(), call.literal_path);
  if (keys.empty() && (call.literal_path || !path_has_wildcards(parsed.value()))) {
    auto flow = call.path_not_found(path);
    if (!flow.ok()) {
      return flow.stop();
    }
  }
  return keys;
}

// The key, or the nearest one above it that exists (where a missing key would be created),
// refuses writing by its access list.
bool denied_by_access_list(const winsim::Registry& registry, KeyPath key) {
  while (true) {
    if (const auto* found = registry.find_key(key)) {
      return found->write_denied;
    }
    if (key.parts.empty()) {
      return false;
    }
    key.parts.pop_back();
  }
}

// HKLM is writable only for an elevated token, as on Windows, and no key whose access list
// refuses the user: RegistryKey.OpenSubKey(name, writable: true) then throws SecurityException
// (learn.microsoft.com, RegistryKey.OpenSubKey), which the provider reports as below.
Flow<bool> may_write(CommandCall& call, const KeyPath& key) {
  if ((key.hive != Hive::LocalMachine || call.interpreter().elevated()) &&
      !denied_by_access_list(call.machine().registry, key)) {
    return true;
  }
  auto flow =
      call.error("Requested registry access is not allowed.", "PermissionDenied",
                 "SecurityException", "System.Security.SecurityException", key.native_form());
  if (!flow.ok()) {
    return flow.stop();
  }
  return false;
}

Value key_object(const winsim::Registry& registry, const KeyPath& key) {
  auto object = make_object("Microsoft.Win32.RegistryKey", key.native_form());
  Values names;
  std::int64_t value_count = 0;
  for (const auto& value : registry.values(key).value_or(std::vector<RegistryValue>{})) {
    names.emplace_back(value.name.empty() ? std::string("(default)") : value.name);
    ++value_count;
  }
  const auto subkeys = registry.subkey_names(key).value_or(std::vector<std::string>{});
  object->set("Property", Value::array(std::move(names)));
  object->set("PSPath", Value(key.ps_path()));
  object->set("PSParentPath", Value(key.ps_parent_path()));
  object->set("PSChildName", Value(key.parts.empty() ? std::string() : key.parts.back()));
  object->set("PSDrive", Value(std::string(winsim::hive_drive_name(key.hive))));
  object->set("PSProvider", Value("Microsoft.PowerShell.Core\\Registry"));
  object->set("PSIsContainer", Value(true));
  object->set("SubKeyCount", Value(static_cast<std::int64_t>(subkeys.size())));
  object->set("ValueCount", Value(value_count));
  object->set("Name", Value(key.native_form()));
  return Value(object);
}

// How a value's data reads: through .NET's RegistryKey.GetValue a DWORD is Int32 and a QWORD
// Int64, so 0xFFFFFFFF is -1 (Get-Item's key objects). Through the registry provider
// (Get-ItemProperty, Get-ItemPropertyValue) a DWORD of 0x80000000 or more is UInt32 instead, so
// 0xFFFFFFFF is 4294967295: PowerShell's
// RegistryWrapperUtils.ConvertValueToUIntFromRegistryIfNeeded (RegistryWrapper.cs, the same in
// Windows PowerShell 5.1 and PowerShell 7) turns a negative Int32 into UInt32 and a negative Int64
// into UInt64, so a QWORD of 2^63 or more reads as UInt64 (0xFFFFFFFFFFFFFFFF is
// 18446744073709551615) through the provider and as Int64 (-1) through GetValue.
enum class DataView { kDotNet, kProvider };

Value value_data(const RegistryValue& value, DataView view = DataView::kDotNet) {
  switch (value.type) {
    case ValueType::Dword:
      if (view == DataView::kProvider) {
        return Value(static_cast<std::int64_t>(static_cast<std::uint32_t>(value.number)));
      }
      return Value(static_cast<std::int64_t>(static_cast<std::int32_t>(value.number)));
    case ValueType::Qword:
      if (view == DataView::kProvider &&
          value.number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return Value(UInt64{value.number});
      }
      return Value(static_cast<std::int64_t>(value.number));
    case ValueType::MultiSz: {
      Values lines;
      for (const auto& line : value.lines) {
        lines.emplace_back(line);
      }
      return Value::array(std::move(lines));
    }
    case ValueType::Binary: {
      Values bytes;
      for (auto byte : value.bytes) {
        bytes.emplace_back(static_cast<std::int64_t>(byte));
      }
      return Value::array(std::move(bytes));
    }
    default:
      return Value(value.text);
  }
}

std::string value_name(const std::string& written) {
  return equals_ignore_case(written, "(default)") ? std::string() : written;
}

const std::vector<std::string> kKinds = {"Unknown", "String",      "ExpandString", "Binary",
                                         "DWord",   "MultiString", "QWord",        "None"};

// Converts -Value to the registry type asked for, as the registry provider does: DWord takes
// Int32 and, failing that, UInt32 (so 4294967295 and -1 both store 0xFFFFFFFF).
std::optional<RegistryValue> convert(const std::string& name, const std::string& kind,
                                     const Value& value, std::string& problem) {
  const std::string lower = to_lower(kind);
  if (lower == "dword" || lower == "qword") {
    auto number = to_integer(value);
    const bool dword = lower == "dword";
    if (number && dword && *number >= std::numeric_limits<std::int32_t>::min() &&
        *number <= 0xFFFFFFFFll) {
      return RegistryValue::dword(name, static_cast<std::uint32_t>(*number));
    }
    if (number && !dword) {
      return RegistryValue::qword(name, static_cast<std::uint64_t>(*number));
    }
    if (!dword && value.is_uint64()) {
      return RegistryValue::qword(name, value.as_uint64());
    }
    problem = "Cannot convert value \"" + to_text(value) + "\" to type \"" +
              (dword ? std::string("System.UInt32") : std::string("System.UInt64")) +
              "\". Error: \"" +
              (number ? std::string("Value was either too large or too small for a UInt32.")
                      : std::string("Input string was not in a correct format.")) +
              "\"";
    return std::nullopt;
  }
  if (lower == "string") {
    return RegistryValue::sz(name, to_text(value));
  }
  if (lower == "expandstring") {
    return RegistryValue::expand_sz(name, to_text(value));
  }
  if (lower == "multistring") {
    std::vector<std::string> lines;
    for (const auto& item : enumerate(value)) {
      lines.push_back(to_text(item));
    }
    return RegistryValue::multi_sz(name, std::move(lines));
  }
  if (lower == "binary") {
    std::vector<std::uint8_t> bytes;
    for (const auto& item : enumerate(value)) {
      auto byte = to_integer(item);
      if (!byte || *byte < 0 || *byte > 255) {
        problem = "Cannot convert value \"" + to_text(item) + "\" to type \"System.Byte\".";
        return std::nullopt;
      }
      bytes.push_back(static_cast<std::uint8_t>(*byte));
    }
    return RegistryValue::binary(name, std::move(bytes));
  }
  // No kind: RegistryKey.SetValue infers it from the .NET type.
  if (value.is_int() && value.as_int() >= std::numeric_limits<std::int32_t>::min() &&
      value.as_int() <= std::numeric_limits<std::int32_t>::max()) {
    return RegistryValue::dword(name, static_cast<std::uint32_t>(value.as_int()));
  }
  if (value.is_array()) {
    return convert(name, "MultiString", value, problem);
  }
  return RegistryValue::sz(name, to_text(value));
}

std::string kind_name_of(ValueType type) {
  switch (type) {
    case ValueType::Dword:
      return "DWord";
    case ValueType::Qword:
      return "QWord";
    case ValueType::ExpandSz:
      return "ExpandString";
    case ValueType::MultiSz:
      return "MultiString";
    case ValueType::Binary:
      return "Binary";
    default:
      return "String";
  }
}

}  // namespace

Flow<bool> test_path(CommandCall& call, const std::string& path) {
  auto parsed = winsim::parse_ps_registry_path(path);
  if (!parsed.ok()) {
    return false;
  }
  const auto type = to_lower(call.text("PathType").value_or("Any"));
  if (type == "leaf") {
    return false;
  }
  return !resolve_keys(call.machine().registry, parsed.value(), call.literal_path).empty();
}

Flow<void> new_item(CommandCall& call, const std::string& path) {
  auto parsed = winsim::parse_ps_registry_path(path);
  if (!parsed.ok()) {
    return bad_path(call, path, parsed.error());
  }
  KeyPath key = parsed.value();
  if (auto name = call.text("Name")) {
    key = key.child(*name);
  }
  auto& registry = call.machine().registry;
  auto writable = may_write(call, key);
  if (!writable.ok()) {
    return writable.stop();
  }
  if (!writable.value()) {
    return {};
  }
  const bool force = call.flag("Force");
  if (registry.key_exists(key)) {
    if (!force) {
      // about_Transactions (learn.microsoft.com) shows "New-Item : A key at this path already
      // exists" (from an older PowerShell, without the final period 5.1 is taken to write here).
      return call.error("A key at this path already exists.", "ResourceExists", "IOException",
                        "System.IO.IOException", key.drive_form());
    }
    // New-Item -Force on an existing key makes a new, empty key in its place.
    // No source found for this text (a hive's root cannot be replaced).
    if (registry.replace_key(key) == RegStatus::HiveRoot) {
      return call.error("Cannot create a key at the root of a registry drive.", "InvalidArgument",
                        "ArgumentException", "System.ArgumentException", key.drive_form());
    }
  } else {
    if (!force && !registry.key_exists(key.parent())) {
      return call.path_not_found(key.parent().drive_form());
    }
    registry.create_key(key);
  }
  if (const Value* value = call.get("Value")) {
    (void)registry.set_value(key, RegistryValue::sz("", to_text(*value)));
  }
  call.emit(key_object(registry, *registry.stored_case(key)));
  return {};
}

Flow<void> remove_item(CommandCall& call, const std::string& path) {
  auto keys = existing_keys(call, path);
  if (!keys.ok()) {
    return keys.stop();
  }
  auto& registry = call.machine().registry;
  for (const auto& key : keys.value()) {
    auto writable = may_write(call, key);
    if (!writable.ok()) {
      return writable.stop();
    }
    if (!writable.value()) {
      continue;
    }
    const RegStatus status = registry.delete_key(key, call.flag("Recurse"));
    if (status == RegStatus::HasSubkeys) {
      auto flow = refuse_prompt(call, key.drive_form());
      if (!flow.ok()) {
        return flow;
      }
    } else if (status == RegStatus::HiveRoot) {
      auto flow = call.error("Cannot remove the root of a registry drive.", "InvalidArgument",
                             "ArgumentException", "System.ArgumentException", key.drive_form());
      if (!flow.ok()) {
        return flow;
      }
    }
  }
  return {};
}

Flow<void> get_child_items(CommandCall& call, const std::string& path) {
  auto keys = existing_keys(call, path);
  if (!keys.ok()) {
    return keys.stop();
  }
  const auto& registry = call.machine().registry;
  const bool recurse = call.flag("Recurse");
  std::vector<KeyPath> pending = keys.value();
  // Children of each key in order; with -Recurse each child's own children follow it.
  std::function<void(const KeyPath&)> list = [&](const KeyPath& parent) {
    for (const auto& name : registry.subkey_names(parent).value_or(std::vector<std::string>{})) {
      const KeyPath child = parent.child(name);
      call.emit(key_object(registry, child));
      if (recurse) {
        list(child);
      }
    }
  };
  for (const auto& key : pending) {
    list(key);
  }
  return {};
}

Flow<void> set_item_property(CommandCall& call, const std::string& path) {
  auto keys = existing_keys(call, path);
  if (!keys.ok()) {
    return keys.stop();
  }
  auto& registry = call.machine().registry;
  const std::string name = value_name(call.text("Name").value_or(""));
  const Value value = call.get("Value") ? *call.get("Value") : Value();
  std::optional<std::string> kind = call.text("Type");
  if (kind && std::none_of(kKinds.begin(), kKinds.end(),
                           [&](const std::string& k) { return equals_ignore_case(k, *kind); })) {
    return call.terminating(
        "Cannot bind parameter 'Type'. Cannot convert value \"" + *kind +
            "\" to type \"Microsoft.Win32.RegistryValueKind\". Error: \"Unable to match the "
            "identifier name " +
            *kind +
            " to a valid enumerator name. Specify one of the following enumerator names and try "
            "again:\nUnknown, String, ExpandString, Binary, DWord, MultiString, QWord, None\"",
        "InvalidArgument", "ParameterBindingException", "CannotConvertArgumentNoMessage");
  }
  for (const auto& key : keys.value()) {
    auto writable = may_write(call, key);
    if (!writable.ok()) {
      return writable.stop();
    }
    if (!writable.value()) {
      continue;
    }
    std::string chosen = kind.value_or("Unknown");
    if (equals_ignore_case(chosen, "Unknown")) {
      // Without -Type an existing value keeps its kind.
      if (auto existing = registry.get_value(key, name)) {
        chosen = kind_name_of(existing->type);
      }
    }
    std::string problem;
    auto converted = convert(name, chosen, value, problem);
    if (!converted) {
      auto flow = call.error(problem, "InvalidArgument", "PSInvalidCastException",
                             "System.Management.Automation.PSInvalidCastException", name);
      if (!flow.ok()) {
        return flow;
      }
      continue;
    }
    (void)registry.set_value(key, std::move(*converted));
  }
  return {};
}

Flow<void> remove_item_property(CommandCall& call, const std::string& path) {
  auto keys = existing_keys(call, path);
  if (!keys.ok()) {
    return keys.stop();
  }
  auto& registry = call.machine().registry;
  for (const auto& key : keys.value()) {
    auto writable = may_write(call, key);
    if (!writable.ok()) {
      return writable.stop();
    }
    if (!writable.value()) {
      continue;
    }
    for (const auto& written : call.texts("Name")) {
      const std::string name = value_name(written);
      std::vector<std::string> targets;
      if (winsim::has_wildcards(name)) {
        for (const auto& value : registry.values(key).value_or(std::vector<RegistryValue>{})) {
          if (winsim::wildcard_match(name, value.name)) {
            targets.push_back(value.name);
          }
        }
      } else {
        targets.push_back(name);
      }
      for (const auto& target : targets) {
        if (registry.remove_value(key, target) == RegStatus::ValueMissing) {
          auto flow = call.error(
              "Property " + written + " does not exist at path " + key.native_form() + ".",
              "InvalidArgument", "PSArgumentException",
              "System.Management.Automation.PSArgumentException", written);
          if (!flow.ok()) {
            return flow;
          }
        }
      }
    }
  }
  return {};
}

Flow<void> get_item_property(CommandCall& call, const std::string& path) {
  auto keys = existing_keys(call, path);
  if (!keys.ok()) {
    return keys.stop();
  }
  const auto& registry = call.machine().registry;
  const auto wanted = call.texts("Name");
  for (const auto& key : keys.value()) {
    auto object = make_object("System.Management.Automation.PSCustomObject");
    bool any = wanted.empty();
    static const std::vector<RegistryValue> kNoValues;
    const winsim::RegistryKey* stored = registry.find_key(key);
    for (const auto& value : stored != nullptr ? stored->values : kNoValues) {
      const std::string shown = value.name.empty() ? std::string("(default)") : value.name;
      const bool selected =
          wanted.empty() || std::any_of(wanted.begin(), wanted.end(), [&](const std::string& w) {
            return winsim::wildcard_match(value_name(w).empty() ? "" : w, shown) ||
                   (value_name(w).empty() && value.name.empty());
          });
      if (selected) {
        object->set(shown, value_data(value, DataView::kProvider));
        any = true;
      }
    }
    if (!any) {
      auto flow = call.error(
          "Property " + wanted.front() + " does not exist at path " + key.native_form() + ".",
          "InvalidArgument", "PSArgumentException",
          "System.Management.Automation.PSArgumentException", wanted.front());
      if (!flow.ok()) {
        return flow;
      }
      continue;
    }
    object->set("PSPath", Value(key.ps_path()));
    object->set("PSParentPath", Value(key.ps_parent_path()));
    object->set("PSChildName", Value(key.parts.empty() ? std::string() : key.parts.back()));
    object->set("PSDrive", Value(std::string(winsim::hive_drive_name(key.hive))));
    object->set("PSProvider", Value("Microsoft.PowerShell.Core\\Registry"));
    call.emit(Value(object));
  }
  return {};
}

Flow<void> get_item(CommandCall& call, const std::string& path) {
  auto keys = existing_keys(call, path);
  if (!keys.ok()) {
    return keys.stop();
  }
  for (const auto& key : keys.value()) {
    call.emit(key_object(call.machine().registry, key));
  }
  return {};
}

std::optional<Flow<Value>> key_method(Interpreter& interpreter, const Object& key,
                                      const std::string& name, const Values& arguments,
                                      const Position& at) {
  const Value* ps_path = key.find("PSPath");
  const auto path = winsim::parse_ps_registry_path(ps_path != nullptr ? to_text(*ps_path) : "");
  const auto& registry = interpreter.machine().registry;
  const std::string lower = to_lower(name);
  if (!path.ok()) {
    return std::nullopt;
  }
  const auto values = registry.values(path.value());
  if (!values) {
    return Flow<Value>(runtime_error(at,
                                     "Illegal operation attempted on a registry key that has "
                                     "been marked for deletion.",
                                     "IOException", "NotSpecified", "MethodInvocationException"));
  }
  if (lower == "getvaluenames" && arguments.empty()) {
    Values names;
    for (const auto& value : *values) {
      names.emplace_back(value.name);
    }
    return Flow<Value>(Value::array(std::move(names)));
  }
  if (lower == "getsubkeynames" && arguments.empty()) {
    Values names;
    for (const auto& subkey :
         registry.subkey_names(path.value()).value_or(std::vector<std::string>{})) {
      names.emplace_back(subkey);
    }
    return Flow<Value>(Value::array(std::move(names)));
  }
  if ((lower == "getvalue" && !arguments.empty() && arguments.size() <= 3) ||
      (lower == "getvaluekind" && arguments.size() == 1)) {
    // The names compare case-insensitively; "" (or $null) is the default value.
    const auto found = registry.get_value(
        path.value(), arguments[0].is_null() ? std::string() : to_text(arguments[0]));
    if (lower == "getvaluekind") {
      if (!found) {
        return Flow<Value>(runtime_error(
            at,
            "Exception calling \"GetValueKind\" with \"1\" argument(s): \"The specified "
            "registry key does not exist.\"",
            "IOException", "NotSpecified", "MethodInvocationException"));
      }
      return Flow<Value>(Value(kind_name_of(found->type)));
    }
    if (!found) {
      return Flow<Value>(arguments.size() >= 2 ? arguments[1] : Value());
    }
    // Without DoNotExpandEnvironmentNames an expandable string comes back expanded.
    const bool raw = arguments.size() == 3 &&
                     to_lower(to_text(arguments[2])).find("donotexpand") != std::string::npos;
    if (found->type == ValueType::ExpandSz && !raw) {
      return Flow<Value>(
          Value(winsim::expand_environment(found->text, [&](std::string_view variable) {
            return interpreter.environment(variable);
          })));
    }
    return Flow<Value>(value_data(*found));
  }
  return std::nullopt;
}

}  // namespace winsim::pwsh::registry_provider
