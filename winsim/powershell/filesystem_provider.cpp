#include "interpreter.h"
#include "providers.h"
#include "scanner.h"
#include "winsim/machine/machine.h"
#include "winsim/machine/text.h"

namespace winsim::pwsh::filesystem_provider {

namespace {

using winsim::FileEntry;

// Turns the machine's refusal texts into PowerShell's error categories.
Flow<void> file_error(CommandCall& call, const std::string& path, const std::string& message) {
  if (message.starts_with(winsim::kPathOutsideMachine)) {
    return call.error(message, "PermissionDenied", "UnauthorizedAccessException",
                      "System.UnauthorizedAccessException", path);
  }
  if (message.starts_with("Cannot find path")) {
    return call.error(message, "ObjectNotFound", "ItemNotFoundException", "PathNotFound", path);
  }
  if (message.starts_with("Cannot find drive")) {
    return call.error(message, "ObjectNotFound", "DriveNotFoundException", "DriveNotFound", path);
  }
  return call.error(message, "WriteError", "IOException", "RemoveFileSystemItemIOError", path);
}

bool hidden(const FileEntry& entry) {
  return entry.attributes.hidden || entry.attributes.system;
}

Value entry_object(const FileEntry& entry) {
  auto object =
      make_object(entry.directory ? "System.IO.DirectoryInfo" : "System.IO.FileInfo", entry.name);
  object->set("Name", Value(entry.name));
  if (!entry.directory) {
    object->set("Length", Value(static_cast<std::int64_t>(entry.size)));
  }
  object->set("FullName", Value(entry.path));
  const auto slash = entry.path.rfind('\\');
  object->set(entry.directory ? "Parent" : "DirectoryName",
              Value(slash == std::string::npos ? std::string() : entry.path.substr(0, slash)));
  std::string mode = entry.directory ? "d" : "-";
  mode += entry.attributes.hidden ? "a-h" : "a--";
  mode += entry.attributes.system ? "s-" : "--";
  object->set("Mode", Value(mode));
  object->set("PSPath", Value("Microsoft.PowerShell.Core\\FileSystem::" + entry.path));
  object->set("PSIsContainer", Value(entry.directory));
  return Value(object);
}

// The paths a -Path names: wildcards resolved (hidden items only with -Force), or the path
// itself, reported missing once.
Flow<std::vector<std::string>> targets(CommandCall& call, const std::string& path) {
  auto& files = call.machine().files;
  if (winsim::has_wildcards(path)) {
    auto resolved = files.resolve(path);
    if (!resolved.ok()) {
      auto flow = file_error(call, path, resolved.error());
      if (!flow.ok()) {
        return flow.stop();
      }
      return std::vector<std::string>{};
    }
    std::vector<std::string> kept;
    for (const auto& match : resolved.value()) {
      auto entry = files.stat(match);
      if (entry.ok() && (call.flag("Force") || !hidden(entry.value()))) {
        kept.push_back(match);
      }
    }
    return kept;
  }
  auto entry = files.stat(path);
  if (!entry.ok()) {
    auto flow = file_error(call, path, entry.error());
    if (!flow.ok()) {
      return flow.stop();
    }
    return std::vector<std::string>{};
  }
  return std::vector<std::string>{entry.value().path};
}

}  // namespace

Flow<bool> test_path(CommandCall& call, const std::string& path) {
  auto& files = call.machine().files;
  auto resolved = files.resolve(path);
  if (!resolved.ok()) {
    if (resolved.error().starts_with(winsim::kPathOutsideMachine)) {
      auto flow = file_error(call, path, resolved.error());
      if (!flow.ok()) {
        return flow.stop();
      }
    }
    return false;
  }
  const auto type = to_lower(call.text("PathType").value_or("Any"));
  for (const auto& match : resolved.value()) {
    auto entry = files.stat(match);
    if (entry.ok() && (type == "any" || (type == "container") == entry.value().directory)) {
      return true;
    }
  }
  return false;
}

Flow<void> new_item(CommandCall& call, const std::string& path) {
  auto& files = call.machine().files;
  std::string full = path;
  if (auto name = call.text("Name")) {
    full += "\\" + *name;
  }
  const std::string type = to_lower(call.text("ItemType").value_or("File"));
  const bool directory = type == "directory" || type == "container";
  if (!directory && type != "file") {
    return call.terminating(
        "The type is not a known type for the file system. Only \"file\" and "
        "\"directory\" can be created.",
        "InvalidArgument", "ArgumentException", "NewItemInvalidType", full);
  }
  auto existing = files.stat(full);
  // PowerShell 7, as 5.1: "An item with the specified name /tmp/zz already exists.", id
  // DirectoryExist; a missing path: "Cannot find path '…' because it does not exist.",
  // PathNotFound.
  if (existing.ok() && !call.flag("Force")) {
    return call.error(
        "An item with the specified name " + existing.value().path + " already exists.",
        "ResourceExists", "IOException", "DirectoryExist", full);
  }
  auto made = directory
                  ? files.create_folder(full)
                  : files.create_file(
                        full, to_text(call.get("Value") ? *call.get("Value") : Value()).size());
  if (!made.ok()) {
    return file_error(call, full, made.error());
  }
  auto entry = files.stat(full);
  if (entry.ok()) {
    call.emit(entry_object(entry.value()));
  }
  return {};
}

Flow<void> remove_item(CommandCall& call, const std::string& path) {
  auto& files = call.machine().files;
  auto resolved = targets(call, path);
  if (!resolved.ok()) {
    return resolved.stop();
  }
  const bool recurse = call.flag("Recurse");
  for (const auto& target : resolved.value()) {
    auto entry = files.stat(target);
    if (!entry.ok()) {
      continue;  // gone with a folder removed before it
    }
    if (entry.value().directory && !recurse) {
      auto children = files.list(target, false);
      if (children.ok() && !children.value().empty()) {
        auto flow = refuse_prompt(call, target);
        if (!flow.ok()) {
          return flow;
        }
        continue;
      }
    }
    auto removed = files.remove(target, recurse);
    if (!removed.ok()) {
      auto flow = file_error(call, target, removed.error());
      if (!flow.ok()) {
        return flow;
      }
    }
  }
  return {};
}

Flow<void> get_child_items(CommandCall& call, const std::string& path) {
  auto& files = call.machine().files;
  auto resolved = targets(call, path);
  if (!resolved.ok()) {
    return resolved.stop();
  }
  const bool force = call.flag("Force");
  const bool recurse = call.flag("Recurse");
  const bool only_files = call.flag("File");
  const bool only_folders = call.flag("Directory");
  for (const auto& target : resolved.value()) {
    auto listed = files.list(target, recurse);
    if (!listed.ok()) {
      auto flow = file_error(call, target, listed.error());
      if (!flow.ok()) {
        return flow;
      }
      continue;
    }
    std::vector<std::string> hidden_folders;
    for (const auto& entry : listed.value()) {
      if (!force) {
        // Without -Force hidden items are not listed, nor is anything inside a hidden folder.
        const bool inside_hidden = std::any_of(
            hidden_folders.begin(), hidden_folders.end(), [&](const std::string& folder) {
              return winsim::to_lower_ascii(entry.path).starts_with(folder);
            });
        if (inside_hidden || hidden(entry)) {
          if (entry.directory) {
            hidden_folders.push_back(winsim::to_lower_ascii(entry.path) + "\\");
          }
          continue;
        }
      }
      if ((only_files && entry.directory) || (only_folders && !entry.directory)) {
        continue;
      }
      call.emit(entry_object(entry));
    }
  }
  return {};
}

}  // namespace winsim::pwsh::filesystem_provider
