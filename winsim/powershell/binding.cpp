#include <algorithm>

#include "commands.h"
#include "interpreter.h"
#include "scanner.h"

namespace winsim::pwsh {

namespace {

const std::vector<std::string> kActionNames = {"SilentlyContinue", "Stop",   "Continue",
                                               "Inquire",          "Ignore", "Suspend"};

ErrorAction action_of(const std::string& known) {
  return known == "SilentlyContinue" ? ErrorAction::kSilentlyContinue
         : known == "Ignore"         ? ErrorAction::kIgnore
         : known == "Stop"           ? ErrorAction::kStop
                                     : ErrorAction::kContinue;
}

// $ErrorActionPreference, the default of every cmdlet's -ErrorAction; anything it cannot name
// leaves PowerShell's default.
ErrorAction preferred_action(const Interpreter& interpreter) {
  const std::string preference = to_text(interpreter.variable("ErrorActionPreference"));
  for (const auto& name : kActionNames) {
    if (equals_ignore_case(name, preference) && name != "Suspend") {
      return action_of(name);
    }
  }
  return ErrorAction::kContinue;
}

struct Resolved {
  std::string name;  // canonical parameter name; "ErrorAction" for the common one
  bool is_switch = false;
};

}  // namespace

CommandCall::CommandCall(Interpreter& interpreter, const CommandElement& element,
                         const CommandSpec& definition)
    : error_action(preferred_action(interpreter)),
      interpreter_(interpreter),
      element_(element),
      definition_(definition) {}

winsim::Machine& CommandCall::machine() {
  return interpreter_.machine();
}

Flow<void> CommandCall::bind() {
  auto binding_error = [&](const Argument& argument, std::string message, std::string id) {
    Stop stop = terminating(std::move(message), "InvalidArgument", "ParameterBindingException", id);
    stop.record.position = argument.position;
    stop.record.end = argument.position.offset + argument.text.size();
    return stop;
  };
  // Finds a parameter by its full name or alias, or by a prefix that fits only one.
  auto resolve = [&](const std::string& written) -> std::variant<Resolved, std::string> {
    std::vector<Resolved> candidates;
    auto consider = [&](const std::string& name, const Resolved& target) {
      if (equals_ignore_case(name, written)) {
        candidates.assign(1, target);
        return true;
      }
      if (name.size() > written.size() &&
          equals_ignore_case(name.substr(0, written.size()), written)) {
        if (std::none_of(candidates.begin(), candidates.end(),
                         [&](const Resolved& r) { return r.name == target.name; })) {
          candidates.push_back(target);
        }
      }
      return false;
    };
    for (const auto& parameter : definition_.parameters) {
      Resolved target{parameter.name, parameter.is_switch};
      if (consider(parameter.name, target)) {
        return candidates.front();
      }
      for (const auto& alias : parameter.aliases) {
        if (consider(alias, target)) {
          return candidates.front();
        }
      }
    }
    for (const char* common : {"ErrorAction", "ea"}) {
      if (consider(common, Resolved{"ErrorAction", false})) {
        return candidates.front();
      }
    }
    if (candidates.size() == 1) {
      return candidates.front();
    }
    if (candidates.empty()) {
      return std::string("A parameter cannot be found that matches parameter name '" + written +
                         "'.");
    }
    std::string names;
    for (const auto& candidate : candidates) {
      names += " -" + candidate.name;
    }
    return std::string("Parameter cannot be processed because the parameter name '" + written +
                       "' is ambiguous. Possible matches include:" + names + ".");
  };

  Values positional;
  std::vector<const Argument*> positional_arguments;
  const auto& arguments = element_.arguments;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const Argument& argument = arguments[i];
    if (argument.parameter.empty()) {
      auto value = interpreter_.evaluate(*argument.value);
      if (!value.ok()) {
        return value.stop();
      }
      positional.push_back(std::move(value.value()));
      positional_arguments.push_back(&argument);
      continue;
    }
    auto resolved = resolve(argument.parameter);
    if (std::holds_alternative<std::string>(resolved)) {
      const bool ambiguous = std::get<std::string>(resolved).find("ambiguous") != std::string::npos;
      return binding_error(argument, std::get<std::string>(resolved),
                           ambiguous ? "AmbiguousParameter" : "NamedParameterNotFound");
    }
    const Resolved parameter = std::get<Resolved>(resolved);
    Value value;
    if (argument.colon_bound) {
      auto evaluated = interpreter_.evaluate(*argument.value);
      if (!evaluated.ok()) {
        return evaluated.stop();
      }
      value = std::move(evaluated.value());
    } else if (parameter.is_switch) {
      value = Value(true);
    } else {
      if (i + 1 >= arguments.size() || !arguments[i + 1].parameter.empty()) {
        return binding_error(argument,
                             "Missing an argument for parameter '" + parameter.name +
                                 "'. Specify a parameter of type 'System.Object' and try again.",
                             "MissingArgument");
      }
      auto evaluated = interpreter_.evaluate(*arguments[++i].value);
      if (!evaluated.ok()) {
        return evaluated.stop();
      }
      value = std::move(evaluated.value());
    }
    if (std::any_of(bound_.begin(), bound_.end(),
                    [&](const auto& entry) { return entry.first == parameter.name; })) {
      return binding_error(argument,
                           "Cannot bind parameter because parameter '" + parameter.name +
                               "' is specified more than once.",
                           "ParameterAlreadyBound");
    }
    if (parameter.name == "ErrorAction") {
      const std::string action = to_text(value);
      const auto known = std::find_if(kActionNames.begin(), kActionNames.end(),
                                      [&](const auto& n) { return equals_ignore_case(n, action); });
      if (known == kActionNames.end() || *known == "Suspend") {
        return binding_error(
            argument,
            "Cannot bind parameter 'ErrorAction'. Cannot convert value \"" + action +
                "\" to type \"System.Management.Automation.ActionPreference\". Error: \"Unable to "
                "match the identifier name " +
                action +
                " to a valid enumerator name. Specify one of the following enumerator names and "
                "try again:\nSilentlyContinue, Stop, Continue, Inquire, Ignore, Suspend\"",
            "CannotConvertArgumentNoMessage");
      }
      error_action = action_of(*known);
    }
    bound_.emplace_back(parameter.name, std::move(value));
  }

  std::vector<const ParameterSpec*> by_position;
  for (const auto& parameter : definition_.parameters) {
    if (parameter.position >= 0) {
      by_position.push_back(&parameter);
    }
  }
  std::sort(by_position.begin(), by_position.end(),
            [](const auto* a, const auto* b) { return a->position < b->position; });
  std::size_t next = 0;
  for (std::size_t i = 0; i < positional.size(); ++i) {
    while (next < by_position.size() && has(by_position[next]->name)) {
      ++next;
    }
    if (next >= by_position.size()) {
      return binding_error(*positional_arguments[i],
                           "A positional parameter cannot be found that accepts argument '" +
                               to_text(positional[i]) + "'.",
                           "PositionalParameterNotFound");
    }
    bound_.emplace_back(by_position[next]->name, std::move(positional[i]));
    ++next;
  }
  return {};
}

void CommandCall::emit(Value value) {
  output.push_back(std::move(value));
}

bool CommandCall::has(std::string_view name) const {
  return get(name) != nullptr;
}

const Value* CommandCall::get(std::string_view name) const {
  for (const auto& [key, value] : bound_) {
    if (equals_ignore_case(key, name)) {
      return &value;
    }
  }
  return nullptr;
}

bool CommandCall::flag(std::string_view name) const {
  const Value* value = get(name);
  return value != nullptr && truthy(*value);
}

std::optional<std::string> CommandCall::text(std::string_view name) const {
  const Value* value = get(name);
  if (value == nullptr) {
    return std::nullopt;
  }
  return to_text(*value);
}

std::vector<std::string> CommandCall::texts(std::string_view name) const {
  std::vector<std::string> result;
  const Value* value = get(name);
  if (value != nullptr) {
    for (const auto& item : enumerate(*value)) {
      result.push_back(to_text(item));
    }
  }
  return result;
}

ErrorRecord CommandCall::record(std::string message, std::string category, std::string reason,
                                std::string id, std::string target, std::string target_type) {
  ErrorRecord record;
  record.command = element_.name;
  record.message = std::move(message);
  record.category = std::move(category);
  record.reason = std::move(reason);
  std::string class_name;
  for (char c : definition_.name) {
    if (c != '-') {
      class_name += c;
    }
  }
  record.id = std::move(id) + ",Microsoft.PowerShell.Commands." + class_name + "Command";
  record.target = std::move(target);
  record.target_type = std::move(target_type);
  record.activity = definition_.name;
  record.position = element_.position;
  record.end = element_.end;
  if (definition_.name == "Write-Error") {
    // Write-Error's record carries the invocation of the script that called it: the error view
    // names the whole script text where a cmdlet's name would stand, shows no position, and its
    // FullyQualifiedErrorId has no command part (PowerShell 7's NormalView, the view of 5.1).
    record.command = std::string(interpreter_.source());
    record.id = "Microsoft.PowerShell.Commands.WriteErrorException";
    record.positioned = false;
  }
  return record;
}

Flow<void> CommandCall::error(std::string message, std::string category, std::string reason,
                              std::string id, std::string target, std::string target_type) {
  ErrorRecord made = record(std::move(message), std::move(category), std::move(reason),
                            std::move(id), std::move(target), std::move(target_type));
  interpreter_.mark_failed();
  if (error_action == ErrorAction::kStop) {
    // -ErrorAction Stop turns the error into one that ends the script, worded as PowerShell's
    // ActionPreferenceStopException.
    Stop stop;
    stop.kind = StopKind::kScript;
    stop.record = std::move(made);
    stop.record.positioned = true;  // the stop is raised where the command stands
    return stop;
  }
  if (error_action == ErrorAction::kContinue && !discard_errors) {
    interpreter_.write_error_text(made);
  }
  return {};
}

Stop CommandCall::terminating(std::string message, std::string category, std::string reason,
                              std::string id, std::string target) {
  Stop stop;
  stop.kind = StopKind::kStatement;
  stop.record = record(std::move(message), std::move(category), std::move(reason), std::move(id),
                       std::move(target));
  return stop;
}

Flow<void> CommandCall::path_not_found(const std::string& path) {
  return error("Cannot find path '" + path + "' because it does not exist.", "ObjectNotFound",
               "ItemNotFoundException", "PathNotFound", path);
}

}  // namespace winsim::pwsh
