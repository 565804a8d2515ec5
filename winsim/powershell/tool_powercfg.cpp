// powercfg.exe: scheme list, duplicate, activate, value indexes and hibernation.
#include <charconv>
#include <cstdio>

#include "commands.h"
#include "interpreter.h"
#include "scanner.h"
#include "winsim/machine/machine.h"

namespace winsim::pwsh {

namespace {

NativeResult fail(std::string message, int code = 1) {
  NativeResult result;
  result.err.push_back(std::move(message));
  result.exit_code = code;
  return result;
}

NativeResult invalid_parameters() {
  return fail("Invalid Parameters -- try \"/?\" for help");
}

std::string scheme_line(const winsim::PowerScheme& scheme) {
  return "Power Scheme GUID: " + scheme.guid + "  (" + scheme.name + ")";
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

NativeResult list_schemes(const winsim::Power& power) {
  NativeResult result;
  result.out = {"", "Existing Power Schemes (* Active)", "-----------------------------------"};
  for (const auto* scheme : power.listed()) {
    result.out.push_back(scheme_line(*scheme) + (scheme->guid == power.active ? " *" : ""));
  }
  return result;
}

NativeResult set_value_index(winsim::Power& power, const std::vector<std::string>& arguments,
                             winsim::PowerSource source) {
  if (arguments.size() != 5) {
    return invalid_parameters();
  }
  const auto value = parse_index(arguments[4]);
  if (!value) {
    return invalid_parameters();
  }
  auto set = power.set_value_index(arguments[1], arguments[2], arguments[3], source, *value);
  if (!set.ok()) {
    return fail(set.error());
  }
  return {};
}

std::string index_text(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(value));
  return text;
}

// powercfg /query SCHEME SUBGROUP SETTING: the setting's two indexes in the scheme, in powercfg's
// layout (without the possible-values lines).
NativeResult query(const winsim::Power& power, const std::vector<std::string>& arguments) {
  if (arguments.size() != 4) {
    return invalid_parameters();
  }
  const auto* scheme = power.find_scheme(arguments[1]);
  const auto subgroup = winsim::resolve_power_subgroup(arguments[2]);
  const auto setting = winsim::resolve_power_setting(arguments[3]);
  if (scheme == nullptr || !subgroup || !setting) {
    return fail(std::string(winsim::kPowerNotFound));
  }
  const auto ac = power.value_index(scheme->guid, *subgroup, *setting, winsim::PowerSource::Ac);
  const auto dc = power.value_index(scheme->guid, *subgroup, *setting, winsim::PowerSource::Dc);
  if (!ac || !dc) {
    return fail(std::string(winsim::kPowerNotFound));
  }
  NativeResult result;
  result.out = {scheme_line(*scheme),
                "  Subgroup GUID: " + *subgroup,
                "    Power Setting GUID: " + *setting,
                "    Current AC Power Setting Index: " + index_text(*ac),
                "    Current DC Power Setting Index: " + index_text(*dc),
                ""};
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
  if (arguments.size() != 2) {
    return invalid_parameters();
  }
  const std::string state = to_lower(arguments[1]);
  if (state != "on" && state != "off") {
    return invalid_parameters();
  }
  if (!interpreter.elevated()) {
    return fail("You do not have permission to enable or disable the Hibernate feature.");
  }
  record_hibernate(interpreter.machine(), state == "on");
  return {};
}

NativeResult powercfg(Interpreter& interpreter, const std::vector<std::string>& arguments) {
  auto& power = interpreter.machine().power;
  if (arguments.empty()) {
    return invalid_parameters();
  }
  const std::string& option = arguments[0];
  if (is_option(option, {"list", "l"}) && arguments.size() == 1) {
    return list_schemes(power);
  }
  if (is_option(option, {"getactivescheme"}) && arguments.size() == 1) {
    const auto* active = power.find_scheme(power.active);
    NativeResult result;
    if (active != nullptr) {
      result.out.push_back(scheme_line(*active));
    }
    return result;
  }
  if (is_option(option, {"duplicatescheme"}) && (arguments.size() == 2 || arguments.size() == 3)) {
    auto copied = power.duplicate_scheme(arguments[1], arguments.size() == 3 ? arguments[2] : "");
    if (!copied.ok()) {
      return fail(copied.error());
    }
    NativeResult result;
    result.out.push_back(scheme_line(*power.find_scheme(copied.value())));
    return result;
  }
  if (is_option(option, {"setactive", "s"}) && arguments.size() == 2) {
    auto activated = power.set_active(arguments[1]);
    return activated.ok() ? NativeResult{} : fail(activated.error());
  }
  if (is_option(option, {"setacvalueindex"})) {
    return set_value_index(power, arguments, winsim::PowerSource::Ac);
  }
  if (is_option(option, {"setdcvalueindex"})) {
    return set_value_index(power, arguments, winsim::PowerSource::Dc);
  }
  if (is_option(option, {"query", "q"})) {
    return query(power, arguments);
  }
  if (is_option(option, {"hibernate", "h"})) {
    return hibernate(interpreter, arguments);
  }
  return invalid_parameters();
}

}  // namespace

NativeResult run_powercfg(Interpreter& interpreter, const std::vector<std::string>& arguments) {
  return powercfg(interpreter, arguments);
}

}  // namespace winsim::pwsh
