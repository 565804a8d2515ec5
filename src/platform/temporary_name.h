#pragma once

// The names of replace_file's temporary files, which both backends make and clean up alike:
// "<name>.<pid>-<n>.tmp" beside the file "<name>", where <pid> is the writer's process id and <n>
// a counter that keeps the threads of one writer apart.

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zyne::platform {

inline constexpr std::string_view kTemporarySuffix = ".tmp";

// Leftovers of a writer that still runs are kept this long at most: no write takes a minute.
inline constexpr std::int64_t kStaleTemporarySeconds = 60;

// The writer's process id in a temporary name of `base`, or nothing for any other name.
inline std::optional<std::uint64_t> temporary_owner(std::string_view name, std::string_view base) {
  if (name.size() < base.size() + kTemporarySuffix.size() || !name.starts_with(base) ||
      !name.ends_with(kTemporarySuffix)) {
    return std::nullopt;
  }
  name.remove_prefix(base.size());
  name.remove_suffix(kTemporarySuffix.size());
  const std::size_t dash = name.find('-');
  if (!name.starts_with('.') || dash == std::string_view::npos) {
    return std::nullopt;
  }
  const auto whole_number = [](std::string_view text, auto& number) {
    const char* end = text.data() + text.size();
    return !text.empty() && std::from_chars(text.data(), end, number).ptr == end;
  };
  std::uint64_t pid = 0;
  unsigned counter = 0;
  if (!whole_number(name.substr(1, dash - 1), pid) ||
      !whole_number(name.substr(dash + 1), counter) || pid == 0) {
    return std::nullopt;
  }
  return pid;
}

}  // namespace zyne::platform
