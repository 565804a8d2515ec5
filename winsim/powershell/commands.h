#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ast.h"
#include "flow.h"
#include "value.h"

namespace winsim {
struct Machine;
}

namespace winsim::pwsh {

class Interpreter;
class CommandCall;

struct ParameterSpec {
  std::string name;
  bool is_switch = false;
  int position = -1;  // -1: named only
  std::vector<std::string> aliases;
};

// Output of an external tool: its lines and exit code, as the process would give them.
struct NativeResult {
  std::vector<std::string> out;
  std::vector<std::string> err;
  int exit_code = 0;
};

using CmdletHandler = Flow<void> (*)(CommandCall& call);
using NativeHandler = NativeResult (*)(Interpreter& interpreter,
                                       const std::vector<std::string>& arguments);

// One command the stand-in knows: a cmdlet with its parameters, or an external tool.
struct CommandSpec {
  std::string name;
  std::vector<std::string> aliases;  // other names it answers to ("powercfg.exe")
  std::vector<ParameterSpec> parameters;
  CmdletHandler cmdlet = nullptr;
  NativeHandler native = nullptr;
};

// The tables of each command group; commands.cpp joins them.
std::vector<CommandSpec> pipeline_cmdlets();
std::vector<CommandSpec> provider_cmdlets();
std::vector<CommandSpec> system_cmdlets();
std::vector<CommandSpec> tcpip_cmdlets();
std::vector<CommandSpec> native_tools();

const CommandSpec* find_command(std::string_view name);

enum class ErrorAction { kContinue, kSilentlyContinue, kIgnore, kStop };

// One invocation of a cmdlet: its bound parameters, its pipeline input, and the error and
// output streams with PowerShell's rules (-ErrorAction, 2>$null).
class CommandCall {
 public:
  CommandCall(Interpreter& interpreter, const CommandElement& element,
              const CommandSpec& definition);

  Interpreter& interpreter() { return interpreter_; }
  winsim::Machine& machine();
  const CommandSpec& definition() const { return definition_; }
  const CommandElement& element() const { return element_; }

  // Binding (binding.cpp).
  // Evaluates the arguments and binds them by name (unique prefixes too) and position.
  Flow<void> bind();
  bool has(std::string_view name) const;
  const Value* get(std::string_view name) const;
  bool flag(std::string_view name) const;
  std::optional<std::string> text(std::string_view name) const;
  std::vector<std::string> texts(std::string_view name) const;

  Values input;
  bool piped = false;
  // The path being acted on came from -LiteralPath: wildcard characters in it are plain names.
  bool literal_path = false;
  Values output;
  bool discard_errors = false;

  void emit(Value value);

  // A non-terminating error: written unless -ErrorAction or 2>$null hides it; always fails
  // the pipeline ($? false). With -ErrorAction Stop it ends the script instead.
  // `target_type`: the .NET type the view shows after the target ("(999:Int32)").
  Flow<void> error(std::string message, std::string category, std::string reason, std::string id,
                   std::string target = {}, std::string target_type = "String");
  // A terminating error of the command (ThrowTerminatingError): ends the current statement.
  Stop terminating(std::string message, std::string category, std::string reason, std::string id,
                   std::string target = {});

  // The common error for a path that does not exist.
  Flow<void> path_not_found(const std::string& path);

  ErrorAction error_action = ErrorAction::kContinue;

 private:
  ErrorRecord record(std::string message, std::string category, std::string reason, std::string id,
                     std::string target, std::string target_type = "String");

  Interpreter& interpreter_;
  const CommandElement& element_;
  const CommandSpec& definition_;
  std::vector<std::pair<std::string, Value>> bound_;
};

}  // namespace winsim::pwsh
