// netsh.exe: the TCP global parameters and the Teredo state.
#include "commands.h"
#include "interpreter.h"
#include "scanner.h"
#include "tool_language.h"
#include "winsim/machine/machine.h"

namespace winsim::pwsh {

namespace {

// netsh writes its messages, labels and state words in the display language.
std::string say(Interpreter& interpreter, std::string_view english) {
  return tool_text(interpreter.machine(), english);
}

// netsh's answers: "The following command was not found: <words>.", "Ok." after a change, and
// "The requested operation requires elevation (Run as administrator)." without elevation, each
// with exit code 1 on failure, on standard output. No published listing of the exit codes was
// found; the texts are netsh's as Windows 10 prints them to the best of this stand-in's knowledge.
NativeResult not_found(Interpreter& interpreter, const std::vector<std::string>& arguments) {
  std::string joined;
  for (const auto& argument : arguments) {
    joined += (joined.empty() ? "" : " ") + argument;
  }
  NativeResult result;
  result.out = {say(interpreter, "The following command was not found: ") + joined + "."};
  result.exit_code = 1;
  return result;
}

NativeResult ok(Interpreter& interpreter) {
  NativeResult result;
  result.out = {say(interpreter, "Ok."), ""};
  return result;
}

bool word(const std::vector<std::string>& arguments, std::size_t i,
          std::initializer_list<const char*> spellings) {
  if (i >= arguments.size()) {
    return false;
  }
  for (const char* spelling : spellings) {
    if (equals_ignore_case(arguments[i], spelling)) {
      return true;
    }
  }
  return false;
}

NativeResult needs_elevation(Interpreter& interpreter) {
  NativeResult result;
  result.out = {
      say(interpreter, "The requested operation requires elevation (Run as administrator)."), ""};
  result.exit_code = 1;
  return result;
}

NativeResult set_tcp_global(Interpreter& interpreter, const std::vector<std::string>& arguments) {
  if (arguments.size() < 5) {
    return not_found(interpreter, arguments);
  }
  if (!interpreter.elevated()) {
    return needs_elevation(interpreter);
  }
  for (std::size_t i = 4; i < arguments.size(); ++i) {
    const auto equals = arguments[i].find('=');
    if (equals == std::string::npos) {
      NativeResult result;
      result.out = {say(interpreter, "One or more essential parameters were not entered."),
                    say(interpreter, "Verify the required parameters, and reenter them."), ""};
      result.exit_code = 1;
      return result;
    }
    auto set = interpreter.machine().network.set_tcp_global(arguments[i].substr(0, equals),
                                                            arguments[i].substr(equals + 1));
    if (!set.ok()) {
      NativeResult result;
      result.out = {set.error(), ""};
      result.exit_code = 1;
      return result;
    }
  }
  return ok(interpreter);
}

// netsh's labels for the parameters `set global` names, padded to 36 columns before ": " as
// `netsh interface tcp show global` lists them on Windows 10 ("Receive Window Auto-Tuning Level"
// is autotuninglevel's: Microsoft's KB text quoted at iacl.net; the padding and the other labels
// have no published listing found in the corpora).
std::string tcp_global_label(const std::string& name) {
  static const std::pair<const char*, const char*> kLabels[] = {
      {"rss", "Receive-Side Scaling State"},
      {"autotuninglevel", "Receive Window Auto-Tuning Level"},
      {"congestionprovider", "Add-On Congestion Control Provider"},
      {"ecncapability", "ECN Capability"},
      {"timestamps", "RFC 1323 Timestamps"},
      {"rsc", "Receive Segment Coalescing State"},
      {"fastopen", "Fast Open"},
      {"hystart", "HyStart"},
      {"prr", "Proportional Rate Reduction"},
  };
  for (const auto& [parameter, label] : kLabels) {
    if (name == parameter) {
      return label;
    }
  }
  return name;
}

NativeResult show_tcp_global(Interpreter& interpreter) {
  NativeResult result;
  result.out = {say(interpreter, "Querying active state..."), "",
                say(interpreter, "TCP Global Parameters"),
                "----------------------------------------------"};
  for (const auto& [name, value] : interpreter.machine().network.tcp_globals) {
    std::string label = say(interpreter, tcp_global_label(name));
    label.resize(std::max<std::size_t>(label.size(), 36), ' ');
    result.out.push_back(label + ": " + say(interpreter, value));
  }
  result.out.emplace_back("");
  return result;
}

NativeResult netsh(Interpreter& interpreter, const std::vector<std::string>& arguments) {
  const bool interface = word(arguments, 0, {"interface", "int", "interf"});
  if (interface && word(arguments, 1, {"tcp"}) && word(arguments, 2, {"set"}) &&
      word(arguments, 3, {"global"})) {
    return set_tcp_global(interpreter, arguments);
  }
  if (interface && word(arguments, 1, {"tcp"}) && word(arguments, 2, {"show"}) &&
      word(arguments, 3, {"global"}) && arguments.size() == 4) {
    return show_tcp_global(interpreter);
  }
  // "Teredo Parameters", a dashed line and "Type                    : default" as the first of
  // its lines (sourcedaddy.com/windows-7/displaying-teredo-client-status.html); the lines after
  // Type (server name, refresh interval, state...) are left out.
  if (interface && word(arguments, 1, {"teredo"}) && word(arguments, 2, {"show"}) &&
      word(arguments, 3, {"state"}) && arguments.size() == 4) {
    NativeResult result;
    std::string type = "Type";
    type.resize(24, ' ');
    result.out = {say(interpreter, "Teredo Parameters"),
                  "---------------------------------------------",
                  type + ": " + say(interpreter, interpreter.machine().network.teredo_state), ""};
    return result;
  }
  if (interface && word(arguments, 1, {"teredo"}) && word(arguments, 2, {"set"}) &&
      word(arguments, 3, {"state"}) && arguments.size() >= 5) {
    if (!interpreter.elevated()) {
      return needs_elevation(interpreter);
    }
    std::string state = arguments[4];
    if (auto equals = state.find('='); equals != std::string::npos) {
      state = state.substr(equals + 1);  // "type=disabled"
    }
    auto set = interpreter.machine().network.set_teredo_state(state);
    if (!set.ok()) {
      NativeResult result;
      result.out = {set.error(), ""};
      result.exit_code = 1;
      return result;
    }
    return ok(interpreter);
  }
  return not_found(interpreter, arguments);
}

}  // namespace

NativeResult run_netsh(Interpreter& interpreter, const std::vector<std::string>& arguments) {
  return netsh(interpreter, arguments);
}

}  // namespace winsim::pwsh
