#include "dedada/tweak_table.h"

#include "dedada/script_templates.h"
#include "dedada/tweak_rows.h"

namespace zyne::dedada {

std::string registry_value_script(std::string_view path, std::string_view name,
                                  const RegistryValue& value) {
  switch (value.kind) {
    case RegistryValue::Kind::kDword:
      return dword_set_script(path, name, value.dword);
    case RegistryValue::Kind::kString:
      return string_set_script(path, name, value.text);
    case RegistryValue::Kind::kRemoved:
      break;
  }
  return value_removal_script(path, name);
}

TweakEntry registry_entry(const RegistryTweak& tweak) {
  return {std::string(tweak.id),
          {registry_value_script(tweak.path, tweak.name, tweak.apply),
           registry_value_script(tweak.path, tweak.name, tweak.revert)}};
}

namespace {

std::vector<TweakEntry> build_table() {
  std::vector<TweakEntry> table;
  for (auto* rows : {&performance_and_gaming_rows, &network_and_input_rows,
                     &privacy_and_visual_rows, &browser_and_debloat_rows}) {
    for (TweakEntry& entry : rows()) {
      table.push_back(std::move(entry));
    }
  }
  return table;
}

}  // namespace

const std::vector<TweakEntry>& tweak_table() {
  // A function-local static is built once, thread-safely, on first use.
  static const std::vector<TweakEntry> table = build_table();
  return table;
}

const TweakScripts* tweak_scripts(std::string_view id) {
  for (const TweakEntry& entry : tweak_table()) {
    if (entry.id == id) {
      return &entry.scripts;
    }
  }
  return nullptr;
}

}  // namespace zyne::dedada
