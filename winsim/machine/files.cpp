#include "winsim/machine/files.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <system_error>

#include "winsim/machine/text.h"
#include "winsim/machine/windows_path.h"

namespace winsim {

namespace fs = std::filesystem;

namespace {

// A Windows path matched against the real folder: the host path, the names in stored case, and
// whether everything named exists.
struct Resolved {
  fs::path host;
  std::vector<std::string> parts;
  bool exists = true;

  std::string windows() const { return detail::join_windows_path(parts); }
};

// What the name itself is (a link is not followed), or nothing when there is no such name.
std::optional<fs::file_status> lstat_of(const fs::path& path) {
  std::error_code ec;
  const fs::file_status info = fs::symlink_status(path, ec);
  if (ec || info.type() == fs::file_type::not_found)
    return std::nullopt;
  return info;
}

bool is_real_dir(const fs::path& path) {
  const auto info = lstat_of(path);
  return info && fs::is_directory(*info);
}

// Child names of a real folder, sorted without regard to case as Explorer and dir show them.
std::vector<std::string> child_names(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return to_lower_ascii(a) < to_lower_ascii(b);
  });
  return names;
}

std::optional<std::string> find_child(const fs::path& dir, const std::string& name) {
  if (lstat_of(dir / name))
    return name;
  for (auto& candidate : child_names(dir)) {
    if (iequals(candidate, name))
      return candidate;
  }
  return std::nullopt;
}

zyne::Error outside(std::string_view text) {
  return zyne::Error{std::string(kPathOutsideMachine) + std::string(text)};
}

zyne::Error not_found(std::string_view text) {
  return zyne::Error{"Cannot find path '" + std::string(text) + "' because it does not exist."};
}

zyne::Error io_error(std::string_view what, std::string_view path, const std::error_code& ec) {
  return zyne::Error{std::string(what) + " '" + std::string(path) + "': " + ec.message()};
}

}  // namespace

namespace {

zyne::Result<Resolved> resolve_path(const fs::path& host_root, std::string_view text) {
  if (host_root.empty())
    return zyne::Error{"The simulated machine has no drive folder."};
  auto split = detail::split_windows_path(text);
  if (!split)
    return zyne::Error{split.error()};
  Resolved resolved{host_root / "C", {}, true};
  const auto& parts = split.value();
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::optional<std::string> stored;
    if (resolved.exists)
      stored = find_child(resolved.host, parts[i]);
    if (!stored) {
      resolved.exists = false;
      stored = parts[i];
    }
    resolved.host /= *stored;
    resolved.parts.push_back(*stored);
    if (!resolved.exists || i + 1 == parts.size())
      continue;
    // Passing through a link could lead anywhere on the host, so it is refused; a link as the
    // last name is only ever looked at or removed itself.
    const auto info = lstat_of(resolved.host);
    if (info && fs::is_symlink(*info))
      return outside(text);
    if (info && !fs::is_directory(*info))
      resolved.exists = false;
  }
  return resolved;
}

}  // namespace

zyne::Result<std::string> FileSystem::canonical(std::string_view windows_path) const {
  auto resolved = resolve_path(host_root_, windows_path);
  if (!resolved)
    return zyne::Error{resolved.error()};
  return resolved.value().windows();
}

zyne::Result<fs::path> FileSystem::host_path(std::string_view windows_path) const {
  auto resolved = resolve_path(host_root_, windows_path);
  if (!resolved)
    return zyne::Error{resolved.error()};
  return resolved.value().host;
}

bool FileSystem::exists(std::string_view windows_path) const {
  auto resolved = resolve_path(host_root_, windows_path);
  return resolved && resolved.value().exists;
}

namespace {

FileEntry make_entry(const std::map<std::string, FileAttributes>& attributes, const fs::path& host,
                     std::string windows, std::string name) {
  FileEntry entry;
  const auto info = lstat_of(host);
  entry.directory = info && fs::is_directory(*info);
  std::error_code ec;
  const std::uintmax_t size = info && fs::is_regular_file(*info) ? fs::file_size(host, ec) : 0;
  entry.size = ec ? 0 : static_cast<std::uint64_t>(size);
  const auto found = attributes.find(to_lower_ascii(windows));
  if (found != attributes.end())
    entry.attributes = found->second;
  entry.path = std::move(windows);
  entry.name = std::move(name);
  return entry;
}

void collect(const std::map<std::string, FileAttributes>& attributes, const fs::path& host,
             const std::string& windows, bool recursive, std::vector<FileEntry>& out) {
  std::vector<std::pair<fs::path, std::string>> folders;
  for (auto& name : child_names(host)) {
    const fs::path child_host = host / name;
    const std::string child_windows =
        windows.back() == '\\' ? windows + name : windows + "\\" + name;
    out.push_back(make_entry(attributes, child_host, child_windows, name));
    if (recursive && out.back().directory)
      folders.emplace_back(child_host, child_windows);
  }
  for (const auto& [folder_host, folder_windows] : folders) {
    collect(attributes, folder_host, folder_windows, recursive, out);
  }
}

}  // namespace

zyne::Result<FileEntry> FileSystem::stat(std::string_view windows_path) const {
  auto resolved = resolve_path(host_root_, windows_path);
  if (!resolved)
    return zyne::Error{resolved.error()};
  const Resolved& r = resolved.value();
  if (!r.exists)
    return not_found(windows_path);
  const std::string name = r.parts.empty() ? "C:\\" : r.parts.back();
  return make_entry(attributes, r.host, r.windows(), name);
}

zyne::Result<std::vector<FileEntry>> FileSystem::list(std::string_view windows_path,
                                                      bool recursive) const {
  auto entry = stat(windows_path);
  if (!entry)
    return zyne::Error{entry.error()};
  std::vector<FileEntry> out;
  if (!entry.value().directory) {
    out.push_back(std::move(entry).value());
    return out;
  }
  auto resolved = resolve_path(host_root_, windows_path);
  collect(attributes, resolved.value().host, resolved.value().windows(), recursive, out);
  return out;
}

zyne::Result<std::vector<std::string>> FileSystem::resolve(std::string_view windows_pattern) const {
  if (host_root_.empty())
    return zyne::Error{"The simulated machine has no drive folder."};
  auto split = detail::split_windows_path(windows_pattern);
  if (!split)
    return zyne::Error{split.error()};
  const auto& parts = split.value();
  std::vector<Resolved> current{Resolved{host_root_ / "C", {}, true}};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    std::vector<Resolved> next;
    for (const auto& base : current) {
      if (!is_real_dir(base.host)) {
        // Only a link can be a non-folder here when names follow; refuse to pass through it.
        const auto info = lstat_of(base.host);
        if (info && fs::is_symlink(*info))
          return outside(windows_pattern);
        continue;
      }
      std::vector<std::string> names;
      if (has_wildcards(parts[i])) {
        for (auto& name : child_names(base.host)) {
          if (wildcard_match(parts[i], name))
            names.push_back(std::move(name));
        }
      } else if (auto found = find_child(base.host, parts[i])) {
        names.push_back(std::move(*found));
      }
      for (auto& name : names) {
        Resolved child = base;
        child.host /= name;
        child.parts.push_back(std::move(name));
        if (!last && !is_real_dir(child.host)) {
          const auto info = lstat_of(child.host);
          if (info && fs::is_symlink(*info))
            return outside(windows_pattern);
          continue;
        }
        next.push_back(std::move(child));
      }
    }
    current = std::move(next);
  }
  std::vector<std::string> out;
  out.reserve(current.size());
  for (const auto& match : current)
    out.push_back(match.windows());
  return out;
}

namespace {

// Deletes a tree bottom-up; items in use stay (and so do the folders holding them).
bool remove_tree(const std::map<std::string, FileAttributes>& attributes, const fs::path& host,
                 const std::string& windows, std::optional<std::string>& first_failure) {
  const auto found = attributes.find(to_lower_ascii(windows));
  if (found != attributes.end() && found->second.in_use) {
    if (!first_failure) {
      first_failure = "Cannot remove item " + windows + ": The process cannot access the file '" +
                      windows + "' because it is being used by another process.";
    }
    return false;
  }
  bool all_removed = true;
  if (is_real_dir(host)) {
    for (const auto& name : child_names(host)) {
      all_removed =
          remove_tree(attributes, host / name, windows + "\\" + name, first_failure) && all_removed;
    }
  }
  if (!all_removed)
    return false;
  std::error_code ec;
  fs::remove(host, ec);
  if (ec && !first_failure)
    first_failure = "Cannot remove item " + windows + ": " + ec.message();
  return !ec;
}

}  // namespace

zyne::Result<void> FileSystem::remove(std::string_view windows_path, bool recursive) {
  auto resolved = resolve_path(host_root_, windows_path);
  if (!resolved)
    return zyne::Error{resolved.error()};
  const Resolved& r = resolved.value();
  if (!r.exists)
    return not_found(windows_path);
  if (r.parts.empty())
    return zyne::Error{"Cannot remove the root of drive C:\\."};
  const std::string windows = r.windows();
  if (!recursive && is_real_dir(r.host) && !child_names(r.host).empty()) {
    return zyne::Error{"The item at " + windows +
                       " has children and the Recurse parameter was not specified."};
  }
  std::optional<std::string> failure;
  remove_tree(attributes, r.host, windows, failure);
  // Attributes of what is gone go with it.
  const std::string key = to_lower_ascii(windows);
  for (auto it = attributes.begin(); it != attributes.end();) {
    const bool inside = it->first == key || it->first.rfind(key + "\\", 0) == 0;
    it = (inside && !exists(it->first)) ? attributes.erase(it) : std::next(it);
  }
  if (failure)
    return zyne::Error{*failure};
  return {};
}

zyne::Result<void> FileSystem::create_folder(std::string_view windows_path) {
  auto resolved = resolve_path(host_root_, windows_path);
  if (!resolved)
    return zyne::Error{resolved.error()};
  std::error_code ec;
  fs::create_directories(resolved.value().host, ec);
  if (ec)
    return io_error("Cannot create folder", windows_path, ec);
  return {};
}

zyne::Result<void> FileSystem::create_file(std::string_view windows_path, std::uint64_t size) {
  auto resolved = resolve_path(host_root_, windows_path);
  if (!resolved)
    return zyne::Error{resolved.error()};
  const Resolved& r = resolved.value();
  if (r.parts.empty())
    return zyne::Error{"Cannot create a file named C:\\."};
  std::error_code ec;
  fs::create_directories(r.host.parent_path(), ec);
  if (ec)
    return io_error("Cannot create folder for", windows_path, ec);
  // A link in the file's place would lead the write anywhere on the host.
  if (const auto info = lstat_of(r.host); info && fs::is_symlink(*info)) {
    return io_error("Cannot create file", windows_path,
                    std::make_error_code(std::errc::too_many_symbolic_link_levels));
  }
  if (!std::ofstream(r.host, std::ios::binary | std::ios::trunc)) {
    return io_error("Cannot create file", windows_path,
                    std::make_error_code(std::errc::permission_denied));
  }
  fs::resize_file(r.host, size, ec);
  if (ec)
    return io_error("Cannot size file", windows_path, ec);
  return {};
}

zyne::Result<void> FileSystem::set_attributes(std::string_view windows_path,
                                              FileAttributes new_attributes) {
  auto resolved = resolve_path(host_root_, windows_path);
  if (!resolved)
    return zyne::Error{resolved.error()};
  if (!resolved.value().exists)
    return not_found(windows_path);
  const std::string key = to_lower_ascii(resolved.value().windows());
  if (new_attributes == FileAttributes{}) {
    attributes.erase(key);
  } else {
    attributes[key] = new_attributes;
  }
  return {};
}

namespace {

std::uint64_t tree_size(const std::vector<FileEntry>& entries) {
  std::uint64_t total = 0;
  for (const auto& entry : entries)
    total += entry.size;
  return total;
}

}  // namespace

namespace {

// Deletes the contents of one folder, keeping the folder and any name in `keep`; answers the
// bytes that went.
zyne::Result<std::uint64_t> empty_folder(FileSystem& files, std::string_view folder,
                                         std::string_view keep) {
  if (!files.exists(folder))
    return std::uint64_t{0};
  auto children = files.list(folder, false);
  if (!children)
    return zyne::Error{children.error()};
  std::uint64_t freed = 0;
  std::optional<std::string> failure;
  for (const auto& child : children.value()) {
    if (!keep.empty() && iequals(child.name, keep))
      continue;
    auto inside = files.list(child.path, true);
    const std::uint64_t before = inside ? tree_size(inside.value()) : 0;
    auto removed = files.remove(child.path, true);
    auto after = files.exists(child.path)
                     ? files.list(child.path, true)
                     : zyne::Result<std::vector<FileEntry>>(std::vector<FileEntry>{});
    freed += before - (after ? std::min(before, tree_size(after.value())) : 0);
    if (!removed && !failure)
      failure = removed.error();
  }
  if (failure)
    return zyne::Error{*failure};
  return freed;
}

}  // namespace

zyne::Result<std::uint64_t> FileSystem::clear_recycle_bin() {
  if (!exists(kRecycleBinFolder))
    return std::uint64_t{0};
  auto users = list(kRecycleBinFolder, false);
  if (!users)
    return zyne::Error{users.error()};
  std::uint64_t freed = 0;
  for (const auto& user : users.value()) {
    if (!user.directory)
      continue;
    auto emptied = empty_folder(*this, user.path, "desktop.ini");
    if (!emptied)
      return emptied;
    freed += emptied.value();
  }
  return freed;
}

zyne::Result<std::uint64_t> FileSystem::clear_delivery_optimization_cache() {
  return empty_folder(*this, kDeliveryOptimizationCache, {});
}

}  // namespace winsim
