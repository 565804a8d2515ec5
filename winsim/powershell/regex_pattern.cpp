#include "regex_pattern.h"

namespace winsim::pwsh {

std::optional<Regex> compile_pattern(const std::string& pattern, bool case_sensitive) {
  try {
    auto flags = std::regex::ECMAScript;
    if (!case_sensitive) {
      flags |= std::regex::icase;
    }
    return Regex(pattern, flags);
  } catch (const std::regex_error&) {
    return std::nullopt;
  }
}

}  // namespace winsim::pwsh
