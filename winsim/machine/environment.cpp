#include "winsim/machine/environment.h"

#include <algorithm>

#include "winsim/machine/text.h"

namespace winsim {

std::optional<std::string> Environment::get(std::string_view name) const {
  for (const auto& [key, value] : variables) {
    if (iequals(key, name))
      return value;
  }
  return std::nullopt;
}

void Environment::set(std::string_view name, std::string value) {
  for (auto& [key, stored] : variables) {
    if (iequals(key, name)) {
      stored = std::move(value);
      return;
    }
  }
  variables.emplace_back(std::string(name), std::move(value));
}

bool Environment::remove(std::string_view name) {
  return std::erase_if(variables, [&](const auto& entry) { return iequals(entry.first, name); }) >
         0;
}

std::string Environment::expand(std::string_view text) const {
  return expand_environment(text, [this](std::string_view name) { return get(name); });
}

std::string expand_environment(
    std::string_view text,
    const std::function<std::optional<std::string>(std::string_view)>& lookup) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t open = text.find('%', i);
    if (open == std::string_view::npos)
      break;
    const std::size_t close = text.find('%', open + 1);
    if (close == std::string_view::npos)
      break;
    out.append(text.substr(i, open - i));
    const auto value = lookup(text.substr(open + 1, close - open - 1));
    if (value) {
      out += *value;
      i = close + 1;
    } else {
      // An unknown name stays as written; its closing % may open the next name.
      out.append(text.substr(open, close - open));
      i = close;
    }
  }
  out.append(text.substr(i));
  return out;
}

}  // namespace winsim
