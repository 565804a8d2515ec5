#pragma once

#include <filesystem>
#include <string_view>

#include "dedada/applied_json.h"

namespace zyne::dedada {

// The applied-state store: applied.json in the roaming application-data folder is the only copy
// of the map; every call reads the file anew. Every read and every read-change-write runs under
// a process-wide lock and an OS file lock on applied.json.lock beside it, so the functions may be
// called from any thread, and several copies of the program (the window and zyne-headless, say)
// never lose one another's updates.

// {roaming}/ZYNE Zazevi/applied.json ("." as the base when the OS gives no roaming folder). The
// folder is created, with its parents, on every call; a failure to create it is ignored.
std::filesystem::path applied_path();

// The recorded map; a missing, unreadable or damaged file reads as empty. Only a regular file is
// read, without blocking and up to a size limit: anything else in its place reads as damaged.
// Never fails.
AppliedMap load_applied();

// The recorded flag of `id`: false when it is absent or the file is missing or damaged. Reads the
// file by the same rules as load_applied, but builds no map.
bool applied_status(std::string_view id);

// Records `applied` for `id`, keeping every other member. A file that exists but reads as damaged
// is first moved aside to applied.json.damaged (replacing an older one), so the new file holds
// only `id` but nothing the user had is lost. A file that cannot be written loses the update
// silently: the caller's command still succeeds.
void set_applied(std::string_view id, bool applied);

}  // namespace zyne::dedada
