/*
 * Turns an absolute C: path into the list of names below the drive root, and such a list back into
 * text. split_windows_path drops a provider qualifier, checks the drive, then resolves dots while
 * it walks the names from left to right. join_windows_path writes the list with backslashes,
 * whichever separator the input used.
 */
#include "winsim/machine/windows_path.h"

#include "winsim/machine/files.h"
#include "winsim/machine/text.h"

namespace winsim::detail {

namespace {

constexpr std::string_view kQualifiers[] = {"Microsoft.PowerShell.Core\\FileSystem::",
                                            "FileSystem::"};

bool is_separator(char c) {
  return c == '\\' || c == '/';
}

zyne::Error outside(std::string_view text) {
  return zyne::Error{std::string(kPathOutsideMachine) + std::string(text)};
}

bool valid_name(std::string_view name) {
  for (const char c : name) {
    // Without the unsigned cast, bytes from 0x80 up could be negative where char is signed and be
    // refused as control characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == '<' || c == '>' || c == ':' || c == '"' ||
        c == '|') {
      return false;
    }
  }
  return true;
}

}  // namespace

zyne::Result<std::vector<std::string>> split_windows_path(std::string_view text) {
  std::string_view rest = text;
  for (const auto qualifier : kQualifiers) {
    if (rest.size() >= qualifier.size() && iequals(rest.substr(0, qualifier.size()), qualifier)) {
      rest.remove_prefix(qualifier.size());
      break;
    }
  }
  const bool has_drive = rest.size() >= 2 && rest[1] == ':' &&
                         ((rest[0] >= 'a' && rest[0] <= 'z') || (rest[0] >= 'A' && rest[0] <= 'Z'));
  // Host paths (/etc), UNC and device paths (\\server, \\?\), and paths relative to a current
  // folder or to a drive's current folder (C:foo) all name something outside the simulated drive.
  if (!has_drive || (rest.size() > 2 && !is_separator(rest[2])))
    return outside(text);
  if (fold_ascii(rest[0]) != 'c') {
    return zyne::Error{"Cannot find drive. A drive with the name '" + std::string(1, rest[0]) +
                       "' does not exist."};
  }
  std::vector<std::string> parts;
  std::size_t i = 2;
  while (i < rest.size()) {
    while (i < rest.size() && is_separator(rest[i]))
      ++i;
    std::size_t end = i;
    while (end < rest.size() && !is_separator(rest[end]))
      ++end;
    const std::string_view part = rest.substr(i, end - i);
    i = end;
    if (part.empty() || part == ".")
      continue;
    if (part == "..") {
      // In C:\a\..\..\b the first climb empties the list and the second is refused here.
      if (parts.empty())
        return outside(text);
      parts.pop_back();
      continue;
    }
    if (!valid_name(part)) {
      return zyne::Error{"The given path's format is not supported: " + std::string(text)};
    }
    parts.emplace_back(part);
  }
  return parts;
}

std::string join_windows_path(const std::vector<std::string>& parts) {
  if (parts.empty())
    return "C:\\";
  std::string out = "C:";
  for (const auto& part : parts) {
    out += '\\';
    out += part;
  }
  return out;
}

}  // namespace winsim::detail
