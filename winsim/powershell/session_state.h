#pragma once

#include <map>
#include <string>

#include "value.h"

namespace winsim::pwsh {

// One scope of variables (about_Scopes): the global scope, a script's scope, or the child scope
// of a script block run with `&`.
struct Scope {
  std::map<std::string, Value> variables;  // lower-case names
  bool script = false;                     // what `$script:` names from inside it
};

// What lives as long as the PowerShell process. Under `-Command -` every line runs in the same
// session, so what one line sets in the global scope the next one sees (the console host reads
// standard input as its prompt does: PowerShell/PowerShell#21808, #3223). The global scope is
// also the script scope of the command itself.
struct SessionState {
  Scope global{{}, true};
};

}  // namespace winsim::pwsh
