// powercfg.exe: scheme list, duplicate, activate, value indexes and hibernation.
#include <charconv>
#include <cstdio>
#include <utility>

#include "commands.h"
#include "interpreter.h"
#include "scanner.h"
#include "tool_language.h"
#include "winsim/machine/machine.h"

namespace winsim::pwsh {

namespace {

NativeResult fail(const winsim::Machine& machine, std::string_view message, int code = 1) {
  NativeResult result;
  result.err.push_back(tool_text(machine, message));
  result.exit_code = code;
  return result;
}

NativeResult invalid_parameters(const winsim::Machine& machine) {
  return fail(machine, "Invalid Parameters -- try \"/?\" for help");
}

NativeResult not_found(const winsim::Machine& machine) {
  return fail(machine, winsim::kPowerNotFound);
}

// "Label: guid  (Name)": the stock schemes' names are translated, like every label, and so is
// the colon's spacing (French puts a blank before it).
std::string guid_line(const winsim::Machine& machine, std::string_view label,
                      const std::string& guid, std::string_view name) {
  return tool_text(machine, label) + std::string(label_colon(machine)) + " " + guid + "  (" +
         tool_text(machine, name) + ")";
}

std::string scheme_line(const winsim::Machine& machine, const winsim::PowerScheme& scheme) {
  return guid_line(machine, "Power Scheme GUID", scheme.guid, scheme.name);
}

std::string labelled(const winsim::Machine& machine, std::string_view indent,
                     std::string_view label, const std::string& value) {
  return std::string(indent) + tool_text(machine, label) + std::string(label_colon(machine)) + " " +
         value;
}

// "-setactive", "/SETACTIVE" and "/s" name one option.
bool is_option(const std::string& argument, std::initializer_list<const char*> names) {
  if (argument.size() < 2 || (argument[0] != '-' && argument[0] != '/')) {
    return false;
  }
  const std::string name = argument.substr(1);
  for (const char* candidate : names) {
    if (equals_ignore_case(name, candidate)) {
      return true;
    }
  }
  return false;
}

std::optional<std::uint32_t> parse_index(const std::string& text) {
  std::uint32_t value = 0;
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const char* begin = text.data() + (hex ? 2 : 0);
  const char* end = text.data() + text.size();
  auto [stop, ec] = std::from_chars(begin, end, value, hex ? 16 : 10);
  if (ec != std::errc() || stop != end || begin == end) {
    return std::nullopt;
  }
  return value;
}

NativeResult list_schemes(const winsim::Machine& machine) {
  const auto& power = machine.power;
  NativeResult result;
  result.out = {"", tool_text(machine, "Existing Power Schemes (* Active)"),
                "-----------------------------------"};
  for (const auto* scheme : power.listed()) {
    result.out.push_back(scheme_line(machine, *scheme) +
                         (scheme->guid == power.active ? " *" : ""));
  }
  return result;
}

NativeResult set_value_index(winsim::Machine& machine, const std::vector<std::string>& arguments,
                             winsim::PowerSource source) {
  if (arguments.size() != 5) {
    return invalid_parameters(machine);
  }
  const auto value = parse_index(arguments[4]);
  if (!value) {
    return invalid_parameters(machine);
  }
  auto set =
      machine.power.set_value_index(arguments[1], arguments[2], arguments[3], source, *value);
  if (!set.ok()) {
    return fail(machine, set.error());
  }
  return {};
}

std::string index_text(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(value));
  return text;
}

// What powercfg shows about a setting besides its value: its name, alias (none for the USB
// setting), and either the range of a number (minimum, maximum, step, unit, all hexadecimal) or
// the list of its named values. `hidden`: the setting's Attributes value 1 as Windows ships it,
// which `powercfg /query` leaves out and `/qh` shows (the processor core-parking and boost-mode
// settings: "Hidden setting: Yes" on learn.microsoft.com/windows-hardware/customize/power-settings/
// options-for-core-parking-cpmincores and .../options-for-perf-state-engine-perfboostmode).
struct SettingFacts {
  std::string_view guid;
  std::string_view alias;
  bool hidden;
  std::string_view name;
  std::uint32_t maximum;  // for a range; 0 for a list of named values
  std::string_view unit;
  std::vector<std::string_view> value_names;
};

const std::vector<SettingFacts>& setting_facts() {
  static const std::vector<SettingFacts> facts = {
      {"0cc5b647-c1df-4637-891a-dec35c318583",
       "CPMINCORES",
       true,
       "Processor performance core parking min cores",
       100,
       "%",
       {}},
      {"be337238-0d82-4146-a960-4f3749d470c7",
       "PERFBOOSTMODE",
       true,
       "Processor performance boost mode",
       0,
       {},
       {"Disabled", "Enabled", "Aggressive", "Efficient Enabled", "Efficient Aggressive"}},
      {winsim::kUsbSelectiveSuspend,
       {},
       false,
       "USB selective suspend setting",
       0,
       {},
       {"Disabled", "Enabled"}},
      // The processor states and sleep timeout as every /query listing names them ("Minimum
      // processor state" PROCTHROTTLEMIN and "Maximum processor state" PROCTHROTTLEMAX in %, "Sleep
      // after" STANDBYIDLE in seconds up to 0xffffffff, like DISKIDLE in
      // forderud/BatterySimulator#11).
      {"893dee8e-2bef-41e0-89c6-b55d0929964c",
       "PROCTHROTTLEMIN",
       false,
       "Minimum processor state",
       100,
       "%",
       {}},
      {"bc5038f7-23e0-4960-96da-33abaf5935ec",
       "PROCTHROTTLEMAX",
       false,
       "Maximum processor state",
       100,
       "%",
       {}},
      {"29f6c1db-86da-48c5-9fdb-f2b67b1f44da",
       "STANDBYIDLE",
       false,
       "Sleep after",
       0xffffffffu,
       "Seconds",
       {}},
  };
  return facts;
}

std::string_view subgroup_name(const std::string& guid) {
  if (guid == *winsim::resolve_power_subgroup("SUB_PROCESSOR")) {
    return "Processor power management";
  }
  if (guid == winsim::kUsbSubgroup) {
    return "USB settings";
  }
  if (guid == *winsim::resolve_power_subgroup("SUB_SLEEP")) {
    return "Sleep";
  }
  return {};
}

// The "GUID Alias" line powercfg /query prints under a scheme or subgroup that has one: the stock
// schemes (SCHEME_BALANCED, SCHEME_MIN for High performance, SCHEME_MAX for Power saver) and the
// subgroups with an alias; copies of a scheme, the Ultimate Performance template and the USB
// subgroup have none. The listing in forderud/BatterySimulator#11 shows "  GUID Alias:
// SCHEME_BALANCED" under the scheme and "    GUID Alias: SUB_DISK" under its subgroup.
std::string_view scheme_alias(const std::string& guid) {
  static constexpr std::pair<std::string_view, std::string_view> kSchemes[] = {
      {winsim::kBalancedScheme, "SCHEME_BALANCED"},
      {winsim::kHighPerformanceScheme, "SCHEME_MIN"},
      {winsim::kPowerSaverScheme, "SCHEME_MAX"},
  };
  for (const auto& [known, alias] : kSchemes) {
    if (guid == known) {
      return alias;
    }
  }
  return {};
}

std::string_view subgroup_alias(const std::string& guid) {
  for (const std::string_view alias : {"SUB_PROCESSOR", "SUB_SLEEP", "SUB_VIDEO"}) {
    if (guid == winsim::resolve_power_subgroup(alias)) {
      return alias;
    }
  }
  return {};
}

const SettingFacts* facts_of(const std::string& setting) {
  for (const auto& known : setting_facts()) {
    if (known.guid == setting) {
      return &known;
    }
  }
  return nullptr;
}

void show_setting(const winsim::Machine& machine, const winsim::PowerSettingValue& setting,
                  std::vector<std::string>& out) {
  const SettingFacts* facts = facts_of(setting.setting);
  out.push_back("    " + guid_line(machine, "Power Setting GUID", setting.setting,
                                   facts != nullptr ? facts->name : std::string_view()));
  if (facts != nullptr) {
    if (!facts->alias.empty()) {
      out.push_back(labelled(machine, "      ", "GUID Alias", std::string(facts->alias)));
    }
    if (facts->value_names.empty()) {
      out.push_back(labelled(machine, "      ", "Minimum Possible Setting", index_text(0)));
      out.push_back(
          labelled(machine, "      ", "Maximum Possible Setting", index_text(facts->maximum)));
      out.push_back(labelled(machine, "      ", "Possible Settings increment", index_text(1)));
      out.push_back(
          labelled(machine, "      ", "Possible Settings units", std::string(facts->unit)));
    }
    for (std::size_t i = 0; i < facts->value_names.size(); ++i) {
      char index[8];
      std::snprintf(index, sizeof index, "%03u", static_cast<unsigned>(i));
      out.push_back(labelled(machine, "      ", "Possible Setting Index", index));
      out.push_back(labelled(machine, "      ", "Possible Setting Friendly Name",
                             tool_text(machine, facts->value_names[i])));
    }
  }
  out.push_back(
      labelled(machine, "    ", "Current AC Power Setting Index", index_text(setting.ac)));
  out.push_back(
      labelled(machine, "    ", "Current DC Power Setting Index", index_text(setting.dc)));
  out.emplace_back("");
}

// powercfg /query [SCHEME [SUBGROUP [SETTING]]]: the scheme (the active one when none is named)
// with its settings, grouped by subgroup, in powercfg's layout; the labels and the stock names
// in the PC's language, the GUIDs and hexadecimal indexes in every language the same. Hidden
// settings only with `/qh` (`show_hidden`); a hidden setting asked for by name under /query shows
// the scheme line alone.
NativeResult query(const winsim::Machine& machine, const std::vector<std::string>& arguments,
                   bool show_hidden) {
  if (arguments.size() > 4) {
    return invalid_parameters(machine);
  }
  const auto* scheme =
      machine.power.find_scheme(arguments.size() > 1 ? arguments[1] : "SCHEME_CURRENT");
  std::optional<std::string> subgroup;
  std::optional<std::string> setting;
  if (arguments.size() > 2) {
    subgroup = winsim::resolve_power_subgroup(arguments[2]);
  }
  if (arguments.size() > 3) {
    setting = winsim::resolve_power_setting(arguments[3]);
  }
  if (scheme == nullptr || (arguments.size() > 2 && !subgroup) ||
      (arguments.size() > 3 && !setting)) {
    return not_found(machine);
  }
  NativeResult result;
  result.out = {scheme_line(machine, *scheme)};
  if (const auto alias = scheme_alias(scheme->guid); !alias.empty()) {
    result.out.push_back(labelled(machine, "  ", "GUID Alias", std::string(alias)));
  }
  std::string shown_subgroup;
  bool hidden_asked = false;
  for (const auto& value : scheme->settings) {
    if ((subgroup && value.subgroup != *subgroup) || (setting && value.setting != *setting)) {
      continue;
    }
    const SettingFacts* facts = facts_of(value.setting);
    if (facts != nullptr && facts->hidden && !show_hidden) {
      hidden_asked = hidden_asked || setting.has_value();
      continue;
    }
    if (value.subgroup != shown_subgroup) {
      result.out.push_back("  " + guid_line(machine, "Subgroup GUID", value.subgroup,
                                            subgroup_name(value.subgroup)));
      if (const auto alias = subgroup_alias(value.subgroup); !alias.empty()) {
        result.out.push_back(labelled(machine, "    ", "GUID Alias", std::string(alias)));
      }
      shown_subgroup = value.subgroup;
    }
    show_setting(machine, value, result.out);
  }
  if (setting && shown_subgroup.empty() && !hidden_asked) {
    return not_found(machine);
  }
  return result;
}

// Windows keeps the switch in HKLM\SYSTEM\CurrentControlSet\Control\Power, where readers look.
void record_hibernate(winsim::Machine& machine, bool on) {
  machine.power.hibernate = on;
  const auto key =
      winsim::parse_ps_registry_path(R"(HKLM:\SYSTEM\CurrentControlSet\Control\Power)");
  (void)machine.registry.set_value(key.value(),
                                   winsim::RegistryValue::dword("HibernateEnabled", on ? 1 : 0));
}

NativeResult hibernate(Interpreter& interpreter, const std::vector<std::string>& arguments) {
  const auto& machine = interpreter.machine();
  if (arguments.size() != 2) {
    return invalid_parameters(machine);
  }
  const std::string state = to_lower(arguments[1]);
  if (state != "on" && state != "off") {
    return invalid_parameters(machine);
  }
  if (!interpreter.elevated()) {
    return fail(machine, "You do not have permission to enable or disable the Hibernate feature.");
  }
  record_hibernate(interpreter.machine(), state == "on");
  return {};
}

NativeResult powercfg(Interpreter& interpreter, const std::vector<std::string>& arguments) {
  auto& machine = interpreter.machine();
  auto& power = machine.power;
  if (arguments.empty()) {
    return invalid_parameters(machine);
  }
  const std::string& option = arguments[0];
  if (is_option(option, {"list", "l"}) && arguments.size() == 1) {
    return list_schemes(machine);
  }
  if (is_option(option, {"getactivescheme"}) && arguments.size() == 1) {
    const auto* active = power.find_scheme(power.active);
    NativeResult result;
    if (active != nullptr) {
      result.out.push_back(scheme_line(machine, *active));
    }
    return result;
  }
  if (is_option(option, {"duplicatescheme"}) && (arguments.size() == 2 || arguments.size() == 3)) {
    auto copied = power.duplicate_scheme(arguments[1], arguments.size() == 3 ? arguments[2] : "");
    if (!copied.ok()) {
      return fail(machine, copied.error());
    }
    NativeResult result;
    result.out.push_back(scheme_line(machine, *power.find_scheme(copied.value())));
    return result;
  }
  if (is_option(option, {"setactive", "s"}) && arguments.size() == 2) {
    auto activated = power.set_active(arguments[1]);
    return activated.ok() ? NativeResult{} : fail(machine, activated.error());
  }
  if (is_option(option, {"delete", "d"}) && arguments.size() == 2) {
    auto deleted = power.delete_scheme(arguments[1]);
    return deleted.ok() ? NativeResult{} : fail(machine, deleted.error());
  }
  if (is_option(option, {"setacvalueindex"})) {
    return set_value_index(machine, arguments, winsim::PowerSource::Ac);
  }
  if (is_option(option, {"setdcvalueindex"})) {
    return set_value_index(machine, arguments, winsim::PowerSource::Dc);
  }
  if (is_option(option, {"query", "q"})) {
    return query(machine, arguments, false);
  }
  if (is_option(option, {"qh"})) {
    return query(machine, arguments, true);
  }
  if (is_option(option, {"hibernate", "h"})) {
    return hibernate(interpreter, arguments);
  }
  return invalid_parameters(machine);
}

}  // namespace

NativeResult run_powercfg(Interpreter& interpreter, const std::vector<std::string>& arguments) {
  return powercfg(interpreter, arguments);
}

}  // namespace winsim::pwsh
