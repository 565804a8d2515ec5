#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace winsim {

// The simulated user's environment ($env:TEMP, $env:LOCALAPPDATA, ...). Names compare
// case-insensitively, as on Windows.
class Environment {
 public:
  std::vector<std::pair<std::string, std::string>> variables;

  std::optional<std::string> get(std::string_view name) const;
  void set(std::string_view name, std::string value);
  bool remove(std::string_view name);

  // Replaces every %NAME% with its value, leaving unknown names as they are
  // (ExpandEnvironmentStrings).
  std::string expand(std::string_view text) const;
};

}  // namespace winsim
