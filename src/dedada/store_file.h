#pragma once

// Reading the record's files (applied.json, journal.jsonl) as the store and the journal both do.
// Any thread may call these.

#include <chrono>
#include <cstddef>
#include <filesystem>

#include "platform/platform.h"

namespace zyne::dedada {

// The file as one read finds it (at most `limit` bytes), after waiting up to `wait` for another
// program that holds it. Access denied is waited for too: on Windows it is also the answer while
// another program deletes or replaces the file.
platform::FileBytes read_store_file(const std::filesystem::path& file, std::size_t limit,
                                    std::chrono::milliseconds wait);

// Whether `file` is a regular file without the owner's write permission: the user froze it.
bool is_read_only_file(const std::filesystem::path& file);

}  // namespace zyne::dedada
