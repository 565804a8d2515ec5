#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/result.h"
#include "winsim/machine/machine.h"

namespace winsim {

// $WINSIM_ROOT when set and not empty, else $XDG_STATE_HOME/zyne-zazevi/winsim, else
// $HOME/.local/state/zyne-zazevi/winsim.
std::filesystem::path default_root();

// <root>/machine.json: the one JSON store (layout documented in store.cpp).
std::filesystem::path store_file(const std::filesystem::path& root);

namespace detail {
class LockFile;
}

// A change of the machine: holds the exclusive lock on <root>/.lock from open to destruction, so
// stand-in processes running at once change the machine one after another. `commit` replaces the
// store atomically (temp file, fsync, rename); dropping a Transaction without commit keeps the
// stored state as it was. File operations on machine().files act on the real files at once.
// A missing machine is created and seeded first; a damaged store is an error naming the file,
// and the file is left as it is.
// One thread uses a Transaction; open several (each its own) from several threads or processes.
// A thread holding a Transaction must not open another one or call load_machine on the same root:
// the second lock would wait for the first forever.
class Transaction {
 public:
  static zyne::Result<Transaction> open(const std::filesystem::path& root = default_root());

  Transaction(Transaction&&) noexcept;
  Transaction& operator=(Transaction&&) noexcept;
  ~Transaction();

  Machine& machine() { return *machine_; }
  const std::filesystem::path& root() const { return root_; }

  // Saves when anything in the store changed; a no-op otherwise (so read-only scripts cost no
  // write).
  zyne::Result<void> commit();

 private:
  Transaction(std::filesystem::path root, std::unique_ptr<detail::LockFile> lock,
              std::unique_ptr<Machine> machine, std::string loaded_text);

  std::filesystem::path root_;
  std::unique_ptr<detail::LockFile> lock_;
  std::unique_ptr<Machine> machine_;
  std::string loaded_text_;
};

// A read of the machine without changing it. `create_if_missing` seeds a missing machine first
// (under the lock); without it a missing machine is an error.
zyne::Result<std::unique_ptr<const Machine>> load_machine(
    const std::filesystem::path& root = default_root(), bool create_if_missing = true);

// Reads the store without taking the lock and never creates a machine: safe for occasional
// readers because the store is only ever replaced whole, by rename.
zyne::Result<std::unique_ptr<const Machine>> load_machine_unlocked(
    const std::filesystem::path& root = default_root());

// `winsim init`: creates and seeds the machine when it is missing; answers true when it did.
zyne::Result<bool> init_machine(const std::filesystem::path& root = default_root());

// `winsim reset`: a fresh seed, replacing registry, state and the C: drive.
zyne::Result<void> reset_machine(const std::filesystem::path& root = default_root());

}  // namespace winsim
