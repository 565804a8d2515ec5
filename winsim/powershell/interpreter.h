#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ast.h"
#include "flow.h"
#include "run_script.h"
#include "session_state.h"
#include "value.h"

namespace winsim {
struct Machine;
}

namespace winsim::pwsh {

// The evaluator: one per script run, on one thread. Holds the variables, $? and the text
// written to the error stream; commands reach the machine through it.
class Interpreter {
 public:
  Interpreter(winsim::Machine& machine, const HostServices& host, std::string_view source,
              SessionState& session);

  ScriptOutcome run(const Block& script);

  winsim::Machine& machine() { return machine_; }
  const HostServices& host() const { return host_; }
  std::string_view source() const { return source_; }
  bool elevated() const;
  Value execution_context() const;

  // Runs a script block in the current scope (as ForEach-Object and Where-Object do), with $_
  // bound to `item`.
  Flow<Values> invoke_block(const Block& block, const Value& item);

  void write_error_text(const ErrorRecord& record);
  // The error view of `record` as the console host writes it (and `$_ | Out-String` gives it).
  std::string error_view(const ErrorRecord& record) const;
  // Text for the host (warnings): a redirected console host writes it to standard output.
  void write_host(const std::string& line) { out_ += line + "\r\n"; }
  // A line written straight to the process's standard error ([Console]::Error.WriteLine).
  void write_error_line(const std::string& line) { err_ += line + "\r\n"; }
  // Text written straight to the process's streams ([Console]::Out.Write, [Console]::Error.Write).
  void write_console_out(const std::string& text) { out_ += text; }
  void write_console_error(const std::string& text) { err_ += text; }
  void mark_failed() { pipeline_failed_ = true; }
  void set_last_exit_code(int code);

  Value variable(std::string_view name) const;
  // Sets a variable as `$name = value` does: in the current scope unless the name says
  // `global:`, `script:` or `local:`.
  void set_variable(std::string_view name, Value value);
  std::optional<std::string> environment(std::string_view name) const;

  // Expressions (expressions.cpp).
  Flow<Value> evaluate(const Expr& expr);

 private:
  Flow<void> execute_block(const Block& block, Values& out);
  Flow<void> execute_statement(const Statement& statement, Values& out);
  Flow<void> execute_if(const Statement& statement, Values& out);
  Flow<void> execute_foreach(const Statement& statement, Values& out);
  Flow<void> execute_try(const Statement& statement, Values& out);
  Flow<Values> run_pipeline(const Pipeline& pipeline);
  Flow<Values> run_element(const CommandElement& element, Values input, bool piped);
  Flow<Value> run_pipeline_value(const Pipeline& pipeline);
  Flow<Value> assigned_value(const Pipeline& pipeline);
  Flow<void> assign(const Statement& statement, Value value);
  void report(const Stop& stop);

  // Scopes (scopes.cpp).
  Scope& current_scope() { return *scopes_.back(); }
  Scope* scope_for(std::string& name) const;
  const Value* find_variable(const std::string& lower) const;
  // `&` on a script block or a script file (call_operator.cpp).
  Flow<Values> run_call_operator(const CommandElement& element);
  Flow<Values> invoke_script_block(const std::shared_ptr<const Block>& block,
                                   const CommandElement& element, const Values& arguments);
  Flow<Values> invoke_script_file(const std::string& path, const CommandElement& element,
                                  const Values& arguments);
  Flow<void> run_in_scope(const Block& block, Scope& scope, const Values& arguments,
                          const std::shared_ptr<const std::string>& source, std::string path,
                          Values& out);
  Stop interrupted(Stop stop, Values out);

  Flow<Value> evaluate_variable(const Expr& expr);
  Flow<Value> evaluate_expand_string(const Expr& expr);
  Flow<Value> evaluate_member(const Expr& expr);
  Flow<Value> evaluate_method(const Expr& expr);
  Flow<Value> evaluate_index(const Expr& expr);
  Flow<Values> evaluate_arguments(const Expr& expr);

  winsim::Machine& machine_;
  const HostServices& host_;
  std::string_view source_;
  SessionState& session_;
  std::vector<Scope*> scopes_;  // innermost last; the first is the session's global scope
  // The text and file of the running script, where it is not the command itself: error views
  // of what runs inside a script file or a created script block show their own lines.
  std::shared_ptr<const std::string> running_source_;
  std::string running_path_;
  int errors_dropped_ = 0;
  int pipelines_run_ = 0;  // pipelines started so far, to tell whether an expression ran any  //
                           // `2>$null` on the `&` call running now
  std::map<std::string, std::string> environment_overrides_;
  bool last_status_ = true;  // $?
  int try_depth_ = 0;        // try blocks the running statement is inside
  bool pipeline_failed_ = false;
  std::string out_;
  std::string err_;
};

// A runtime error of the engine itself (not of a command), e.g. a method call on $null.
Stop runtime_error(const Position& at, std::string message, std::string id,
                   std::string category = "InvalidOperation",
                   std::string reason = "RuntimeException", std::string target = {});

}  // namespace winsim::pwsh
