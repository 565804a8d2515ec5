#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace winsim {

// Read-only registry queries against the simulated PC of default_root() ($WINSIM_ROOT, else the
// XDG state folder), for the POSIX platform backend. `hive` is "HKEY_LOCAL_MACHINE" or
// "HKEY_CURRENT_USER" (also "HKLM", "HKCU"); `key` is the path below it with backslashes, e.g.
// "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion". Names compare case-insensitively.
// They answer nothing when there is no machine (they never create one), when the store cannot be
// read, when the key or value is missing, or when the value has another type. No lock is taken:
// the store is only ever replaced whole, by rename.

// REG_SZ or REG_EXPAND_SZ (unexpanded).
std::optional<std::string> read_simulated_registry_string(std::string_view hive,
                                                          std::string_view key,
                                                          std::string_view name);

// REG_DWORD.
std::optional<std::uint32_t> read_simulated_registry_dword(std::string_view hive,
                                                           std::string_view key,
                                                           std::string_view name);

}  // namespace winsim
