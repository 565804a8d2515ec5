#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "host/profile_files/file_dialogs.h"

namespace zyne::host {

// One answer to one request. On success `json` is the result as the page receives it (for example
// {"freed_mb":0} or null); on failure it is the error text encoded as a JSON string.
struct Answer {
  bool ok = false;
  std::string json;
};

// Called exactly once per request: on the caller's thread for synchronous commands, on a worker
// thread for asynchronous ones. A shell posts it back to its window thread itself.
using Reply = std::function<void(Answer)>;

class CommandTable;  // the commands with their argument specs, threads and handlers

// The host's side of the page's named commands. Threads: dispatch() is called from the window
// thread or the headless reader (any thread is safe; the bridge keeps no state between requests);
// a synchronous command's reply comes on the calling thread before dispatch() returns, the others'
// on a pool worker. The destructor waits for every command already handed to the pool.
class CommandBridge {
 public:
  CommandBridge(std::shared_ptr<const CommandTable> table, std::size_t workers);
  ~CommandBridge();  // waits for running commands
  CommandBridge(const CommandBridge&) = delete;
  CommandBridge& operator=(const CommandBridge&) = delete;

  void dispatch(std::string_view command, const nlohmann::json& args, Reply reply);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The commands of the program, wired to their handlers. `save_profile` and `open_profile` ask the
// user through `dialogs`; without a window they answer kNoWindowForDialogs.
std::shared_ptr<const CommandTable> program_commands(FileDialogs dialogs);
std::shared_ptr<const CommandTable> program_commands();

// How many workers the shells start: enough that live statistics keep answering while several
// long scripts run at once.
std::size_t default_worker_count();

}  // namespace zyne::host
