#include "interpreter.h"

#include <cstdlib>

#include "commands.h"
#include "format.h"
#include "parser.h"
#include "scanner.h"
#include "winsim/machine/machine.h"

namespace winsim::pwsh {

// The stop starts as kStatement; a caller that must end the whole script raises the kind
// afterwards, as the throw case does.
Stop runtime_error(const Position& at, std::string message, std::string id, std::string category,
                   std::string reason, std::string target) {
  Stop stop;
  stop.kind = StopKind::kStatement;
  stop.record.message = std::move(message);
  stop.record.id = std::move(id);
  stop.record.category = std::move(category);
  stop.record.reason = std::move(reason);
  stop.record.target = std::move(target);
  stop.record.position = at;
  return stop;
}

Interpreter::Interpreter(winsim::Machine& machine, const HostServices& host,
                         std::string_view source, SessionState& session)
    : machine_(machine),
      host_(host),
      source_(source),
      session_(session),
      scopes_{&session.global} {}

bool Interpreter::elevated() const {
  return machine_.session.elevated || host_.elevated_by_parent;
}

std::string Interpreter::error_view(const ErrorRecord& record) const {
  if (record.source) {
    return format_error(*record.source, record);
  }
  if (running_source_) {
    ErrorRecord here = record;
    here.script_path = running_path_;
    return format_error(*running_source_, here);
  }
  return format_error(source_, record);
}

// `2>$null` on an `&` call drops what the error stream gets inside it (about_Redirection);
// what a script writes with [Console]::Error goes to the process's standard error all the same.
void Interpreter::write_error_text(const ErrorRecord& record) {
  if (errors_dropped_ == 0) {
    err_ += error_view(record);
  }
}

// PowerShell sets the global $LASTEXITCODE (about_Automatic_Variables).
void Interpreter::set_last_exit_code(int code) {
  session_.global.variables["lastexitcode"] = Value(code);
}

std::optional<std::string> Interpreter::environment(std::string_view name) const {
  // Values the script assigned to env: names win over the machine's environment, which assign
  // leaves untouched. An override with empty text still counts as set.
  const auto override_it = environment_overrides_.find(to_lower(name));
  if (override_it != environment_overrides_.end()) {
    return override_it->second;
  }
  return machine_.environment.get(name);
}

Value Interpreter::variable(std::string_view name) const {
  const std::string full = to_lower(name);
  std::string lower = full;
  for (std::string_view scope : {"variable:", "global:", "script:", "local:"}) {
    if (lower.starts_with(scope)) {
      lower.erase(0, scope.size());
    }
  }
  if (lower == "true") {
    return Value(true);
  }
  if (lower == "false") {
    return Value(false);
  }
  if (lower == "null") {
    return {};
  }
  if (lower == "?") {
    return Value(last_status_);
  }
  if (lower == "pid") {
    return Value(static_cast<std::int64_t>(winsim::kPowerShellPid));
  }
  if (lower == "psitem") {
    lower = "_";
  }
  if (lower.starts_with("env:")) {
    auto value = environment(std::string_view(name).substr(4));
    return value ? Value(*value) : Value();
  }
  if (lower == "executioncontext") {
    return execution_context();
  }
  if (lower == "error") {
    // $Error, as far as scripts use it: Clear() (the stand-in keeps no records in it).
    return Value(make_object("System.Collections.ArrayList"));
  }
  const Value* found = find_variable(full == "psitem" ? std::string("_") : full);
  if (found == nullptr && lower == "erroractionpreference") {
    return Value("Continue");  // its default (about_Preference_Variables)
  }
  return found != nullptr ? *found : Value();
}

// $ExecutionContext as far as scripts read it: .SessionState.LanguageMode, the session's language
// mode (PSLanguageMode, shown by its name).
Value Interpreter::execution_context() const {
  auto session_state = make_object("System.Management.Automation.SessionState");
  session_state->set("LanguageMode",
                     Value(std::string(language_mode_name(machine_.session.language_mode))));
  auto context = make_object("System.Management.Automation.EngineIntrinsics");
  context->set("SessionState", Value(session_state));
  return Value(context);
}

ScriptOutcome Interpreter::run(const Block& script) {
  ScriptOutcome outcome;
  for (const auto& statement : script.statements) {
    Values output;
    auto flow = execute_statement(statement, output);
    out_ += format_output(output);
    if (!flow.ok()) {
      Stop& stop = flow.stop();
      if (stop.kind == StopKind::kExit) {
        outcome.exit_code = stop.exit_code;
        outcome.exited = true;
        outcome.out = std::move(out_);
        outcome.err = std::move(err_);
        return outcome;
      }
      report(stop);
      outcome.exit_code = 1;
      outcome.out = std::move(out_);
      outcome.err = std::move(err_);
      return outcome;
    }
  }
  outcome.exit_code = last_status_ ? 0 : 1;
  outcome.out = std::move(out_);
  outcome.err = std::move(err_);
  return outcome;
}

void Interpreter::report(const Stop& stop) {
  write_error_text(stop.record);
  last_status_ = false;
}

Flow<void> Interpreter::execute_block(const Block& block, Values& out) {
  for (const auto& statement : block.statements) {
    auto flow = execute_statement(statement, out);
    if (!flow.ok()) {
      return flow;
    }
  }
  return {};
}

Flow<Values> Interpreter::invoke_block(const Block& block, const Value& item) {
  const Value saved = variable("_");
  current_scope().variables["_"] = item;
  Values out;
  auto flow = execute_block(block, out);
  current_scope().variables["_"] = saved;
  if (!flow.ok()) {
    return flow.stop();
  }
  return out;
}

Flow<void> Interpreter::execute_statement(const Statement& statement, Values& out) {
  Flow<void> flow;
  switch (statement.kind) {
    case StatementKind::kPipeline: {
      auto values = run_pipeline(*statement.pipeline);
      if (!values.ok()) {
        flow = values.stop();
        break;
      }
      for (auto& value : values.value()) {
        out.push_back(std::move(value));
      }
      break;
    }
    case StatementKind::kAssignment: {
      auto value = assigned_value(*statement.pipeline);
      flow = value.ok() ? assign(statement, std::move(value.value())) : Flow<void>(value.stop());
      break;
    }
    case StatementKind::kIf:
      flow = execute_if(statement, out);
      break;
    case StatementKind::kForeach:
      flow = execute_foreach(statement, out);
      break;
    case StatementKind::kTry:
      flow = execute_try(statement, out);
      break;
    case StatementKind::kExit: {
      Stop stop;
      stop.kind = StopKind::kExit;
      if (statement.pipeline) {
        auto value = run_pipeline_value(*statement.pipeline);
        if (!value.ok()) {
          flow = value.stop();
          break;
        }
        stop.exit_code = static_cast<int>(to_integer(value.value()).value_or(0));
      }
      return stop;
    }
    case StatementKind::kThrow: {
      Value value = Value("ScriptHalted");
      if (statement.pipeline) {
        auto thrown = run_pipeline_value(*statement.pipeline);
        if (!thrown.ok()) {
          flow = thrown.stop();
          break;
        }
        value = thrown.value();
      }
      const std::string text = to_text(value);
      Stop stop = runtime_error(statement.position, text, text, "OperationStopped",
                                "RuntimeException", text);
      stop.kind = StopKind::kScript;
      // The whole throw statement is underlined.
      stop.record.end = statement.pipeline ? statement.pipeline->elements.back().end
                                           : statement.position.offset + 5;
      return stop;
    }
  }
  // Inside a try block an error that would end only its statement goes to the catch block.
  if (!flow.ok() && flow.stop().kind == StopKind::kStatement && try_depth_ == 0) {
    report(flow.stop());
    return {};
  }
  return flow;
}

namespace {

// The .NET type of the exception behind a record, from the short name the error view shows.
std::string exception_type_name(const std::string& reason) {
  if (reason.find('.') != std::string::npos) {
    return reason;
  }
  if (reason == "ItemNotFoundException" || reason == "RuntimeException" ||
      reason == "PSArgumentException" || reason == "CommandNotFoundException") {
    return "System.Management.Automation." + reason;
  }
  return "System." + reason;
}

}  // namespace

Flow<void> Interpreter::execute_try(const Statement& statement, Values& out) {
  ++try_depth_;
  auto flow = execute_block(*statement.bodies[0], out);
  --try_depth_;
  if (flow.ok() || flow.stop().kind == StopKind::kExit) {
    return flow;
  }
  // $_ in the catch block is the ErrorRecord: as text it shows the message, and
  // $_.Exception.Message is the message alone, also for an error that $ErrorActionPreference
  // 'Stop' made terminating (PowerShell hands the catch block the original record).
  const ErrorRecord& record = flow.stop().record;
  auto exception = make_object(exception_type_name(record.reason), record.message);
  exception->set("Message", Value(record.message));
  auto error = make_object("System.Management.Automation.ErrorRecord", record.message);
  error->format_as_text = true;
  error->set("Exception", Value(exception));
  error->set("FullyQualifiedErrorId", Value(record.id));
  error->set("TargetObject", record.target.empty() ? Value() : Value(record.target));
  error->error_view = error_view(record);
  const Value saved = variable("_");
  current_scope().variables["_"] = Value(error);
  last_status_ = false;  // the caught error's; an empty catch block leaves it (`try { throw }
                         // catch { }` ends -Command with 1)
  auto handled = execute_block(*statement.bodies[1], out);
  current_scope().variables["_"] = saved;
  return handled;
}

Flow<void> Interpreter::assign(const Statement& statement, Value value) {
  std::string name = to_lower(statement.variable);
  if (name == "null") {
    return {};
  }
  if (name == "true" || name == "false" || name == "?") {
    return runtime_error(
        statement.position,
        "Cannot overwrite variable " + statement.variable + " because it is read-only or constant.",
        "VariableNotWritable", "WriteError", "SessionStateUnauthorizedAccessException",
        statement.variable);
  }
  if (name.starts_with("env:")) {
    environment_overrides_[name.substr(4)] = to_text(value);
    return {};
  }
  if (name == "psitem") {
    name = "_";
  }
  set_variable(name, std::move(value));
  return {};
}

Flow<void> Interpreter::execute_if(const Statement& statement, Values& out) {
  // A condition leaves $? as it was before the if statement, whatever it ran (PowerShell 7,
  // as 5.1: `if (<failing command>) { }` ends -Command with 0, `<failing>; if ($false) { }`
  // with 1).
  const bool status_before = last_status_;
  for (std::size_t i = 0; i < statement.conditions.size(); ++i) {
    auto condition = run_pipeline_value(*statement.conditions[i]);
    last_status_ = status_before;
    if (!condition.ok()) {
      return condition.stop();
    }
    if (truthy(condition.value())) {
      return execute_block(*statement.bodies[i], out);
    }
  }
  if (statement.bodies.size() > statement.conditions.size()) {
    return execute_block(*statement.bodies.back(), out);
  }
  return {};
}

Flow<void> Interpreter::execute_foreach(const Statement& statement, Values& out) {
  // The collection, like an if condition, leaves $? alone: a loop that runs nothing keeps it.
  const bool status_before = last_status_;
  auto collection = run_pipeline_value(*statement.pipeline);
  last_status_ = status_before;
  if (!collection.ok()) {
    return collection.stop();
  }
  const std::string name = to_lower(statement.variable);
  for (const auto& item : enumerate(collection.value())) {
    set_variable(name, item);
    auto flow = execute_block(*statement.bodies.front(), out);
    if (!flow.ok()) {
      return flow;
    }
  }
  return {};
}

// `$x = <expression>` keeps the expression's value as it is (`$x = @(1)` stays an array of
// one); a pipeline of commands is collected, one item becoming the item itself.
Flow<Value> Interpreter::assigned_value(const Pipeline& pipeline) {
  if (pipeline.elements.size() == 1 && pipeline.elements.front().expression &&
      pipeline.elements.front().redirections.empty()) {
    // The statements inside the expression (`$x = @(<failing command>)`) leave their status.
    // `$x = $?` reads the status before the assignment, so it is not reset first.
    const bool outer_failed = pipeline_failed_;
    pipeline_failed_ = false;
    const int pipelines_before = pipelines_run_;
    auto value = evaluate(*pipeline.elements.front().expression);
    if (pipelines_run_ == pipelines_before) {
      last_status_ = true;
    }
    if (!value.ok() || pipeline_failed_) {
      last_status_ = false;
    }
    pipeline_failed_ = outer_failed;
    return value;
  }
  return run_pipeline_value(pipeline);
}

Flow<Value> Interpreter::run_pipeline_value(const Pipeline& pipeline) {
  auto values = run_pipeline(pipeline);
  if (!values.ok()) {
    return values.stop();
  }
  return collapse(std::move(values.value()));
}

Flow<Values> Interpreter::run_pipeline(const Pipeline& pipeline) {
  ++pipelines_run_;
  const bool outer_failed = pipeline_failed_;
  pipeline_failed_ = false;
  Values current;
  bool piped = false;
  for (const auto& element : pipeline.elements) {
    auto result = run_element(element, std::move(current), piped);
    if (!result.ok()) {
      pipeline_failed_ = outer_failed;
      last_status_ = false;
      return result.stop();
    }
    current = std::move(result.value());
    piped = true;
  }
  last_status_ = !pipeline_failed_;
  pipeline_failed_ = outer_failed;
  return current;
}

namespace {

bool has_redirect(const CommandElement& element, Redirect kind) {
  for (Redirect redirect : element.redirections) {
    // kAllToNull covers both streams, so it answers yes for either kind.
    if (redirect == kind || redirect == Redirect::kAllToNull) {
      return true;
    }
  }
  return false;
}

// Native tools get their arguments as text: an array gives one argument per element.
void append_native_argument(const Value& value, std::vector<std::string>& arguments) {
  // Recursion flattens nested arrays: 1 followed by an array of 2 and 3 gives three arguments, and
  // an empty array gives none.
  if (value.is_array()) {
    for (const auto& item : value.items()) {
      append_native_argument(item, arguments);
    }
    return;
  }
  arguments.push_back(to_text(value));
}

}  // namespace

Flow<Values> Interpreter::run_element(const CommandElement& element, Values input, bool piped) {
  if (element.invoked) {
    return run_call_operator(element);
  }
  const bool drop_output = has_redirect(element, Redirect::kOutputToNull);
  const bool drop_errors = has_redirect(element, Redirect::kErrorToNull);
  if (element.expression) {
    auto value = evaluate(*element.expression);
    if (!value.ok()) {
      // An engine error in an expression ($null.Trim()) underlines the expression.
      Stop stop = value.stop();
      if (stop.record.command.empty() && stop.record.end == 0) {
        stop.record.position = element.position;
        stop.record.end = element.end;
      }
      return stop;
    }
    if (drop_output) {
      return Values{};
    }
    if (value.value().is_null()) {
      return Values{Value()};
    }
    return enumerate(value.value());
  }
  const CommandSpec* definition = find_command(element.name);
  if (definition == nullptr) {
    Stop stop = runtime_error(
        element.position,
        "The term '" + element.name +
            "' is not recognized as the name of a cmdlet, function, script file, or operable "
            "program. Check the spelling of the name, or if a path was included, verify that the "
            "path is correct and try again.",
        "CommandNotFoundException", "ObjectNotFound", "CommandNotFoundException", element.name);
    stop.record.command = element.name;
    stop.record.end = element.end;
    return stop;
  }
  if (definition->native != nullptr) {
    std::vector<std::string> arguments;
    for (const auto& argument : element.arguments) {
      if (!argument.parameter.empty()) {
        std::string text = "-" + argument.parameter;
        if (argument.colon_bound && argument.value) {
          auto value = evaluate(*argument.value);
          if (!value.ok()) {
            return value.stop();
          }
          text += ":" + to_text(value.value());
        }
        arguments.push_back(text);
        continue;
      }
      auto value = evaluate(*argument.value);
      if (!value.ok()) {
        return value.stop();
      }
      append_native_argument(value.value(), arguments);
    }
    NativeResult result = definition->native(*this, arguments);
    // A tool's exit code reaches $LASTEXITCODE, and a non-zero one fails its pipeline ($?), also
    // when its output is piped on (`sc.exe stop X | Out-Null` fails when sc.exe exits 1062).
    // PowerShell 7 agrees with 5.1 here: `/bin/false | Out-Null` leaves $? false and
    // $LASTEXITCODE 1, and -Command then exits 1 (the reference test's native pairs).
    set_last_exit_code(result.exit_code);
    if (result.exit_code != 0) {
      pipeline_failed_ = true;
    }
    if (!drop_errors && errors_dropped_ == 0) {
      for (const auto& line : result.err) {
        err_ += line + "\r\n";
      }
    }
    Values lines;
    if (!drop_output) {
      for (auto& line : result.out) {
        lines.emplace_back(std::move(line));
      }
    }
    return lines;
  }
  CommandCall call(*this, element, *definition);
  call.input = std::move(input);
  call.piped = piped;
  call.discard_errors = drop_errors;
  auto bound = call.bind();
  if (!bound.ok()) {
    return bound.stop();
  }
  auto ran = definition->cmdlet(call);
  if (!ran.ok()) {
    return ran.stop();
  }
  if (drop_output) {
    return Values{};
  }
  return std::move(call.output);
}

ScriptOutcome run_script(winsim::Machine& machine, std::string_view script,
                         const HostServices& host) {
  SessionState session;
  return run_script(machine, script, host, session);
}

ScriptOutcome run_script(winsim::Machine& machine, std::string_view script,
                         const HostServices& host, SessionState& session) {
  auto parsed = parse_script(script);
  if (!parsed.ok()) {
    ScriptOutcome outcome;
    outcome.err = parsed.error();
    outcome.exit_code = 1;
    outcome.parsed = false;
    return outcome;
  }
  Interpreter interpreter(machine, host, script, session);
  return interpreter.run(*parsed.value());
}

}  // namespace winsim::pwsh
