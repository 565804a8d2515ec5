#include "winsim/machine/registry_path.h"

#include <optional>

#include "winsim/machine/text.h"

namespace winsim {

namespace {

constexpr std::string_view kProviderPrefix = "Microsoft.PowerShell.Core\\";
constexpr std::string_view kRegistryQualifier = "Registry::";

bool starts_with_ci(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && iequals(text.substr(0, prefix.size()), prefix);
}

bool is_separator(char c) {
  return c == '\\' || c == '/';
}

std::optional<Hive> hive_from_name(std::string_view name) {
  if (iequals(name, "HKEY_LOCAL_MACHINE") || iequals(name, "HKLM"))
    return Hive::LocalMachine;
  if (iequals(name, "HKEY_CURRENT_USER") || iequals(name, "HKCU"))
    return Hive::CurrentUser;
  return std::nullopt;
}

// Splits the part below the hive; "." is dropped and ".." climbs, never above the hive.
zyne::Result<KeyPath> build(Hive hive, std::string_view rest, std::string_view original) {
  KeyPath path{hive, {}};
  std::size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && is_separator(rest[i]))
      ++i;
    std::size_t end = i;
    while (end < rest.size() && !is_separator(rest[end]))
      ++end;
    const std::string_view part = rest.substr(i, end - i);
    if (part == "..") {
      if (path.parts.empty()) {
        return zyne::Error{"Cannot find path '" + std::string(original) +
                           "' because it does not exist."};
      }
      path.parts.pop_back();
    } else if (!part.empty() && part != ".") {
      path.parts.emplace_back(part);
    }
    i = end;
  }
  return path;
}

// "HKEY_LOCAL_MACHINE\rest" or "HKLM\rest": the hive name up to the first separator.
std::optional<zyne::Result<KeyPath>> parse_native(std::string_view text,
                                                  std::string_view original) {
  std::size_t end = 0;
  while (end < text.size() && !is_separator(text[end]))
    ++end;
  const auto hive = hive_from_name(text.substr(0, end));
  if (!hive)
    return std::nullopt;
  return build(*hive, text.substr(end), original);
}

zyne::Error not_registry(std::string_view text) {
  return zyne::Error{"'" + std::string(text) + "' is not a registry path."};
}

}  // namespace

std::string_view hive_native_name(Hive hive) {
  return hive == Hive::LocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

std::string_view hive_drive_name(Hive hive) {
  return hive == Hive::LocalMachine ? "HKLM" : "HKCU";
}

KeyPath KeyPath::parent() const {
  KeyPath up = *this;
  if (!up.parts.empty())
    up.parts.pop_back();
  return up;
}

KeyPath KeyPath::child(std::string_view name) const {
  KeyPath down = *this;
  down.parts.emplace_back(name);
  return down;
}

namespace {

std::string join(std::string head, const std::vector<std::string>& parts) {
  for (const auto& part : parts) {
    head += '\\';
    head += part;
  }
  return head;
}

}  // namespace

std::string KeyPath::drive_form() const {
  std::string out = join(std::string(hive_drive_name(hive)) + ":", parts);
  if (parts.empty())
    out += '\\';
  return out;
}

std::string KeyPath::native_form() const {
  return join(std::string(hive_native_name(hive)), parts);
}

std::string KeyPath::ps_path() const {
  return std::string(kProviderPrefix) + std::string(kRegistryQualifier) + native_form();
}

std::string KeyPath::ps_parent_path() const {
  return parent().ps_path();
}

bool is_ps_registry_path(std::string_view text) {
  std::string_view rest = text;
  if (starts_with_ci(rest, kProviderPrefix))
    rest.remove_prefix(kProviderPrefix.size());
  if (starts_with_ci(rest, kRegistryQualifier))
    return true;
  return starts_with_ci(text, "HKLM:") || starts_with_ci(text, "HKCU:");
}

zyne::Result<KeyPath> parse_ps_registry_path(std::string_view text) {
  std::string_view rest = text;
  if (starts_with_ci(rest, kProviderPrefix) &&
      starts_with_ci(rest.substr(kProviderPrefix.size()), kRegistryQualifier)) {
    rest.remove_prefix(kProviderPrefix.size());
  }
  if (starts_with_ci(rest, kRegistryQualifier)) {
    rest.remove_prefix(kRegistryQualifier.size());
    if (auto parsed = parse_native(rest, text))
      return std::move(*parsed);
    return not_registry(text);
  }
  const std::size_t colon = rest.find(':');
  if (colon == std::string_view::npos)
    return not_registry(text);
  const std::string_view drive = rest.substr(0, colon);
  if (iequals(drive, "HKLM"))
    return build(Hive::LocalMachine, rest.substr(colon + 1), text);
  if (iequals(drive, "HKCU"))
    return build(Hive::CurrentUser, rest.substr(colon + 1), text);
  return not_registry(text);
}

zyne::Result<KeyPath> parse_any_registry_path(std::string_view text) {
  if (is_ps_registry_path(text))
    return parse_ps_registry_path(text);
  if (auto parsed = parse_native(text, text))
    return std::move(*parsed);
  return not_registry(text);
}

}  // namespace winsim
