// Variable scopes as about_Scopes describes them: a name is looked up from the current scope
// outwards; an assignment writes the current scope; `global:`, `script:` and `local:` name one
// scope (`script:` the nearest script's, which at the command's top level is the global scope).
#include "interpreter.h"
#include "scanner.h"

namespace winsim::pwsh {

Scope* Interpreter::scope_for(std::string& name) const {
  if (name.starts_with("variable:")) {
    name.erase(0, 9);
  }
  if (name.starts_with("global:")) {
    name.erase(0, 7);
    return &session_.global;
  }
  if (name.starts_with("script:")) {
    name.erase(0, 7);
    for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
      if ((*it)->script) {
        return *it;
      }
    }
    return &session_.global;
  }
  if (name.starts_with("local:")) {
    name.erase(0, 6);
    return scopes_.back();
  }
  return nullptr;
}

const Value* Interpreter::find_variable(const std::string& lower) const {
  std::string name = lower;
  if (Scope* scope = scope_for(name)) {
    const auto it = scope->variables.find(name);
    return it == scope->variables.end() ? nullptr : &it->second;
  }
  for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
    const auto found = (*it)->variables.find(name);
    if (found != (*it)->variables.end()) {
      return &found->second;
    }
  }
  return nullptr;
}

void Interpreter::set_variable(std::string_view name, Value value) {
  std::string lower = to_lower(name);
  Scope* scope = scope_for(lower);
  (scope != nullptr ? *scope : current_scope()).variables[lower] = std::move(value);
}

}  // namespace winsim::pwsh
