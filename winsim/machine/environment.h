#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace winsim {

// Replaces every %NAME% with the value `lookup` answers for it, leaving unknown names as they are
// (ExpandEnvironmentStrings).
std::string expand_environment(
    std::string_view text,
    const std::function<std::optional<std::string>(std::string_view)>& lookup);

// The simulated user's environment ($env:TEMP, $env:LOCALAPPDATA, ...). Names compare
// case-insensitively, as on Windows.
class Environment {
 public:
  std::vector<std::pair<std::string, std::string>> variables;

  std::optional<std::string> get(std::string_view name) const;
  void set(std::string_view name, std::string value);
  bool remove(std::string_view name);

  // expand_environment over these variables.
  std::string expand(std::string_view text) const;
};

}  // namespace winsim
