#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zyne::dedada {

// The whole content of the file, or nothing when it cannot be opened or read.
std::optional<std::string> read_whole_file(const std::filesystem::path& path);

// Replaces the file's content with `text` so that a reader, or the program dying at any moment,
// leaves either the old content or the new one, never a half-written or empty file: the text goes
// to a temporary file in the same folder, which is then renamed over the old one. The temporary
// file is flushed and closed before the rename; forcing it to the disk itself (against a power
// cut) needs an OS call that the platform layer does not offer yet. A file marked read-only is
// left as it is. Answers false when nothing was replaced.
bool replace_file_contents(const std::filesystem::path& path, std::string_view text);

}  // namespace zyne::dedada
