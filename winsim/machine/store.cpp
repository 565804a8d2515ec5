// The simulated PC's store: <root>/machine.json, one JSON document (indented, key order kept)
// that outside checks may read. Everything but file contents lives here; the files of drive C:
// are real files under <root>/drive/C/... (<root>/drive/.winsim-drive marks the folder as ours),
// and <root>/.lock is the lock every change takes.
//
// {
//   "format": 1,
//   "registry": {
//     "HKEY_LOCAL_MACHINE": <key>, "HKEY_CURRENT_USER": <key>
//   },
//   // <key>   = {"name": "SOFTWARE", "values": [<value>...], "keys": [<key>...]}
//   //           ("values" and "keys" left out when empty; names keep their case, order kept)
//   // <value> = {"name": "Win32PrioritySeparation", "type": "REG_DWORD", "data": 2}
//   //           data: number for REG_DWORD and REG_QWORD, text for REG_SZ and REG_EXPAND_SZ,
//   //           array of texts for REG_MULTI_SZ, hex pairs "0a ff" for REG_BINARY;
//   //           the default value has the name "".
//   "services": [{"name": "DiagTrack", "display_name": "...", "state": "running"|"stopped"}],
//   //           start types are the DWORD Start under
//   HKLM\SYSTEM\CurrentControlSet\Services\<name> "power": {"active": "<guid>", "hibernate": true,
//             "schemes": [{"guid", "name", "description", "hidden",
//                          "settings": [{"subgroup": "<guid>", "setting": "<guid>",
//                                        "ac": 10, "dc": 10}]}]},
//   "network": {"tcp_globals": {"rss": "enabled", "autotuninglevel": "normal", ...},
//               "teredo_state": "default", "dns_cache_flushes": 0,
//               "adapters": [{"name", "description", "status": "Up"|"Disconnected"|"Disabled",
//                             "mac_address", "link_speed", "if_index", "interface_guid",
//                             "static_dns": [] (empty: automatic), "dhcp_dns": [...]}]},
//   "packages": [{"name", "publisher", "version", "architecture", "publisher_id",
//                 "install_location", "current_user": bool, "other_users": bool}],
//   "memory": {"memory_compression": true, "page_combining": true, "application_prelaunch": true},
//   "restore": {"protected_drives": ["C:\\"], "points": [{"sequence": 1, "description",
//               "type": "MODIFY_SETTINGS", "created_unix": <seconds>}]},
//   "processes": {"next_pid", "explorer_restarts", "running": [{"name": "explorer", "pid"}]},
//   "environment": {"TEMP": "C:\\Users\\User\\AppData\\Local\\Temp", ...},
//   "session": {"user_name": "User", "elevated": true, "prompt": "accept"|"decline",
//               "elevated_launches": ["<program started through the prompt>"]},
//   "hardware": {"video_controllers": ["NVIDIA GeForce RTX 4070"]},
//   "file_attributes": {"c:\\$recycle.bin": ["hidden", "system"]}  // lower-case Windows paths;
//                                                 // flags: hidden, system, readonly, in_use
// }
#include "winsim/machine/store.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/platform.h"
#include "winsim/machine/lock_file.h"
#include "winsim/machine/machine_json.h"
#include "winsim/machine/seed.h"

namespace winsim {

namespace fs = std::filesystem;
using detail::LockFile;

namespace {

fs::path lock_path(const fs::path& root) {
  return root / ".lock";
}
fs::path drive_path(const fs::path& root) {
  return root / "drive";
}

// The platform's crash-safe replace: a reader sees the old or the new store whole, and a crash
// leaves one of the two.
zyne::Result<void> replace_atomically(const fs::path& target, std::string_view text) {
  if (auto replaced = zyne::platform::replace_file(target, text); !replaced)
    return zyne::Error{"Cannot replace " + target.string() + ": " + replaced.error()};
  return {};
}

// Texts written by scripts are not always valid UTF-8; such bytes are stored as U+FFFD so the
// store stays valid JSON (and loadable) whatever a script wrote.
std::string serialize(const Machine& machine) {
  return detail::machine_to_json(machine).dump(1, ' ', false,
                                               detail::Json::error_handler_t::replace) +
         "\n";
}

zyne::Result<std::string> read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return zyne::Error{"Cannot read the simulated machine's store " + path.string()};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

zyne::Result<std::unique_ptr<Machine>> parse_store(const fs::path& root, const std::string& text) {
  auto machine = std::make_unique<Machine>();
  try {
    detail::machine_from_json(detail::Json::parse(text), *machine);
  } catch (const std::exception& e) {
    return zyne::Error{"The simulated machine's store " + store_file(root).string() +
                       " is damaged: " + e.what()};
  }
  machine->files.set_host_root(drive_path(root));
  return machine;
}

// The store as read: the machine, and the text it came from (to tell later whether it changed).
struct StoredMachine {
  std::unique_ptr<Machine> machine;
  std::string text;
};

zyne::Result<StoredMachine> read_store(const fs::path& root) {
  auto text = read_text(store_file(root));
  if (!text)
    return zyne::Error{text.error()};
  auto machine = parse_store(root, text.value());
  if (!machine)
    return zyne::Error{machine.error()};
  return StoredMachine{std::move(machine).value(), std::move(text).value()};
}

// Marks a drive folder as made here, so a re-seed only ever deletes a folder of its own and never
// one that happened to sit in a WINSIM_ROOT pointed at the wrong place.
constexpr const char* kDriveMarker = ".winsim-drive";

// Lock held by the caller. Replaces the drive folder a previous (or half-made) machine left.
zyne::Result<void> seed_store(const fs::path& root) {
  std::error_code ec;
  const fs::path drive = drive_path(root);
  if (fs::exists(drive, ec) && !fs::exists(drive / kDriveMarker, ec)) {
    return zyne::Error{"Refusing to replace " + drive.string() +
                       ": the folder was not made by winsim."};
  }
  fs::remove_all(drive, ec);
  if (ec) {
    return zyne::Error{"Cannot clear " + drive.string() + ": " + ec.message()};
  }
  fs::create_directories(drive / "C", ec);
  if (ec) {
    return zyne::Error{"Cannot create " + drive.string() + ": " + ec.message()};
  }
  if (!std::ofstream(drive / kDriveMarker)) {
    return zyne::Error{"Cannot write " + (drive / kDriveMarker).string()};
  }
  Machine machine;
  machine.files.set_host_root(drive);
  if (auto seeded = seed_machine(machine); !seeded) {
    return seeded;
  }
  return replace_atomically(store_file(root), serialize(machine));
}

zyne::Result<std::unique_ptr<LockFile>> lock_root(const fs::path& root, LockFile::Mode mode) {
  std::error_code ec;
  fs::create_directories(root, ec);
  if (ec)
    return zyne::Error{"Cannot create the machine folder " + root.string() + ": " + ec.message()};
  return LockFile::acquire(lock_path(root), mode);
}

bool store_exists(const fs::path& root) {
  std::error_code ec;
  return fs::exists(store_file(root), ec);
}

}  // namespace

fs::path default_root() {
  if (const char* root = std::getenv("WINSIM_ROOT"); root != nullptr && *root != '\0')
    return root;
  if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && *state == '/') {
    return fs::path(state) / "zyne-zazevi" / "winsim";
  }
  const char* home = std::getenv("HOME");
  return fs::path(home != nullptr ? home : ".") / ".local" / "state" / "zyne-zazevi" / "winsim";
}

fs::path store_file(const fs::path& root) {
  return root / "machine.json";
}

Transaction::Transaction(fs::path root, std::unique_ptr<LockFile> lock,
                         std::unique_ptr<Machine> machine, std::string loaded_text)
    : root_(std::move(root)),
      lock_(std::move(lock)),
      machine_(std::move(machine)),
      loaded_text_(std::move(loaded_text)) {}

Transaction::Transaction(Transaction&&) noexcept = default;
Transaction& Transaction::operator=(Transaction&&) noexcept = default;
Transaction::~Transaction() = default;

zyne::Result<Transaction> Transaction::open(const fs::path& root) {
  auto lock = lock_root(root, LockFile::Mode::Exclusive);
  if (!lock)
    return zyne::Error{lock.error()};
  if (!store_exists(root)) {
    if (auto seeded = seed_store(root); !seeded)
      return zyne::Error{seeded.error()};
  }
  auto stored = read_store(root);
  if (!stored)
    return zyne::Error{stored.error()};
  StoredMachine read = std::move(stored).value();
  return Transaction(root, std::move(lock).value(), std::move(read.machine), std::move(read.text));
}

zyne::Result<void> Transaction::commit() {
  std::string text = serialize(*machine_);
  if (text == loaded_text_)
    return {};
  if (auto replaced = replace_atomically(store_file(root_), text); !replaced)
    return replaced;
  loaded_text_ = std::move(text);
  return {};
}

zyne::Result<std::unique_ptr<const Machine>> load_machine(const fs::path& root,
                                                          bool create_if_missing) {
  if (create_if_missing && !store_exists(root)) {
    if (auto created = init_machine(root); !created)
      return zyne::Error{created.error()};
  }
  if (!store_exists(root)) {
    return zyne::Error{"No simulated machine at " + root.string() + " (run `winsim init`)."};
  }
  auto lock = lock_root(root, LockFile::Mode::Shared);
  if (!lock)
    return zyne::Error{lock.error()};
  auto stored = read_store(root);
  if (!stored)
    return zyne::Error{stored.error()};
  return std::unique_ptr<const Machine>(std::move(stored).value().machine);
}

zyne::Result<std::unique_ptr<const Machine>> load_machine_unlocked(const fs::path& root) {
  if (!store_exists(root))
    return zyne::Error{"No simulated machine at " + root.string()};
  auto stored = read_store(root);
  if (!stored)
    return zyne::Error{stored.error()};
  return std::unique_ptr<const Machine>(std::move(stored).value().machine);
}

zyne::Result<bool> init_machine(const fs::path& root) {
  auto lock = lock_root(root, LockFile::Mode::Exclusive);
  if (!lock)
    return zyne::Error{lock.error()};
  if (store_exists(root))
    return false;
  if (auto seeded = seed_store(root); !seeded)
    return zyne::Error{seeded.error()};
  return true;
}

zyne::Result<void> reset_machine(const fs::path& root) {
  auto lock = lock_root(root, LockFile::Mode::Exclusive);
  if (!lock)
    return zyne::Error{lock.error()};
  return seed_store(root);
}

}  // namespace winsim
