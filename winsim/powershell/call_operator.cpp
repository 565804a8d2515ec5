// The call operator `&` on a script block or a script file (about_Operators, about_Scopes,
// about_Scripts). Checked against PowerShell 7, which behaves as 5.1 here:
// - a script block and a script run in a new child scope: what they set dies with it; a script's
//   scope is what `$script:` names inside it;
// - `exit N` in a script file (also inside a script block it runs) ends only that file: the
//   caller goes on with $LASTEXITCODE = N and $? = (N -eq 0); `exit` in a script block run from
//   the command itself ends the command;
// - `& { <last statement fails> }; $?` is $true: the call does not pass on its last statement's $?;
// - an error inside them shows their own lines ("At line:2 char:2" inside a created block,
//   "At /tmp/err.ps1:3 char:1" inside a file);
// - `2>$null` on the call drops what reaches the error stream inside it.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "format.h"
#include "interpreter.h"
#include "parser.h"
#include "scanner.h"

namespace winsim::pwsh {

namespace {

struct CallArgument {
  std::string name;  // `-Name value`: the parameter named; empty for a positional value
  Value value;
};

bool has_redirect(const CommandElement& element, Redirect kind) {
  for (Redirect redirect : element.redirections) {
    if (redirect == kind || redirect == Redirect::kAllToNull) {
      return true;
    }
  }
  return false;
}

bool is_script_path(const std::string& text) {
  return text.size() > 4 && equals_ignore_case(text.substr(text.size() - 4), ".ps1");
}

// The bytes of a file on the real disk (a Windows path under Wine, a POSIX path on Linux).
std::optional<std::string> read_disk_file(const std::string& path) {
  const std::filesystem::path file(
      std::u8string(reinterpret_cast<const char8_t*>(path.data()), path.size()));
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) {
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

Value converted(const ScriptParameter& parameter, const Value& value) {
  const std::string type = to_lower(parameter.type);
  if (type == "string") {
    return Value(value.is_null() ? std::string() : to_text(value));
  }
  if (type == "int") {
    return Value(to_integer(value).value_or(0));
  }
  return value;
}

Stop not_recognized(const CommandElement& element, const std::string& name) {
  Stop stop = runtime_error(
      element.position,
      "The term '" + name +
          "' is not recognized as the name of a cmdlet, function, script file, or operable "
          "program. Check the spelling of the name, or if a path was included, verify that the "
          "path is correct and try again.",
      "CommandNotFoundException", "ObjectNotFound", "CommandNotFoundException", name);
  stop.record.command = name;
  stop.record.end = element.end;
  return stop;
}

}  // namespace

Flow<Values> Interpreter::run_call_operator(const CommandElement& element) {
  auto target = evaluate(*element.invoked);
  if (!target.ok()) {
    return target.stop();
  }
  // The stand-in binds a script's parameters by position only.
  Values arguments;
  for (const auto& argument : element.arguments) {
    if (!argument.value) {
      continue;
    }
    auto value = evaluate(*argument.value);
    if (!value.ok()) {
      return value.stop();
    }
    arguments.push_back(std::move(value.value()));
  }
  const bool drop_output = has_redirect(element, Redirect::kOutputToNull);
  const bool drop_errors = has_redirect(element, Redirect::kErrorToNull);
  errors_dropped_ += drop_errors ? 1 : 0;
  Flow<Values> ran = Values{};
  if (target.value().is_script_block()) {
    ran = invoke_script_block(target.value().script_block(), element, arguments);
  } else {
    const std::string name = to_text(target.value());
    ran = is_script_path(name) ? invoke_script_file(name, element, arguments)
                               : Flow<Values>(not_recognized(element, name));
  }
  errors_dropped_ -= drop_errors ? 1 : 0;
  if (ran.ok() && drop_output) {
    return Values{};
  }
  return ran;
}

Flow<Values> Interpreter::invoke_script_block(const std::shared_ptr<const Block>& block,
                                              const CommandElement& element,
                                              const Values& arguments) {
  (void)element;
  Scope scope;
  auto source = block->own_text ? std::shared_ptr<const std::string>(block, &block->text)
                                : std::shared_ptr<const std::string>();
  Values out;
  auto ran = run_in_scope(*block, scope, arguments, source, {}, out);
  if (!ran.ok()) {
    return interrupted(ran.stop(), std::move(out));
  }
  last_status_ = true;
  return out;
}

Flow<Values> Interpreter::invoke_script_file(const std::string& path, const CommandElement& element,
                                             const Values& arguments) {
  auto bytes = read_disk_file(path);
  if (!bytes) {
    return not_recognized(element, path);
  }
  // A byte order mark says UTF-8 (about_Character_Encoding: Windows PowerShell 5.1 reads a file
  // without one in the ANSI code page; the stand-in takes the rest as UTF-8 too).
  if (bytes->starts_with("\xEF\xBB\xBF")) {
    bytes->erase(0, 3);
  }
  auto parsed = parse_own_text(std::move(*bytes));
  if (!parsed.ok()) {
    Stop stop = runtime_error(element.position, parsed.error(), "ParseException", "ParserError",
                              "ParseException");
    stop.kind = StopKind::kScript;
    stop.record.positioned = false;
    return stop;
  }
  Scope scope;
  scope.script = true;
  const auto& block = parsed.value();
  Values out;
  auto ran = run_in_scope(*block, scope, arguments,
                          std::shared_ptr<const std::string>(block, &block->text), path, out);
  if (ran.ok()) {
    last_status_ = true;
    return out;
  }
  if (ran.stop().kind == StopKind::kExit) {
    const int code = ran.stop().exit_code;
    set_last_exit_code(code);
    last_status_ = code == 0;
    return out;
  }
  return interrupted(ran.stop(), std::move(out));
}

// PowerShell writes a script's output as it comes: what it wrote before an `exit` or an error
// ended the command is on the console already.
Stop Interpreter::interrupted(Stop stop, Values out) {
  out_ += format_output(out);
  return stop;
}

Flow<void> Interpreter::run_in_scope(const Block& block, Scope& scope, const Values& arguments,
                                     const std::shared_ptr<const std::string>& source,
                                     std::string path, Values& out) {
  std::size_t next = 0;
  for (const auto& parameter : block.parameters) {
    Value value;
    if (next < arguments.size()) {
      value = arguments[next++];
    } else if (parameter.default_value) {
      auto given = run_pipeline_value(*parameter.default_value);
      if (!given.ok()) {
        return given.stop();
      }
      value = given.value();
    }
    scope.variables[to_lower(parameter.name)] = converted(parameter, value);
  }
  scope.variables["args"] =
      Value::array(Values(arguments.begin() + static_cast<std::ptrdiff_t>(next), arguments.end()));
  auto saved_source = running_source_;
  std::string saved_path = running_path_;
  if (source) {
    running_source_ = source;
    running_path_ = std::move(path);
  }
  scopes_.push_back(&scope);
  auto flow = execute_block(block, out);
  scopes_.pop_back();
  // An error leaving the block keeps the text it happened in, for its error view.
  if (!flow.ok() && !flow.stop().record.source && running_source_) {
    flow.stop().record.source = running_source_;
    flow.stop().record.script_path = running_path_;
  }
  running_source_ = std::move(saved_source);
  running_path_ = std::move(saved_path);
  return flow;
}

}  // namespace winsim::pwsh
