#include "winsim/machine/processes.h"

#include <algorithm>

#include "winsim/machine/text.h"

namespace winsim {

std::vector<Process> Processes::find(std::string_view name) const {
  std::vector<Process> out;
  for (const auto& process : running) {
    if (wildcard_match(name, process.name))
      out.push_back(process);
  }
  return out;
}

std::size_t Processes::stop_by_name(std::string_view name) {
  const auto before = running.size();
  bool explorer_stopped = false;
  std::erase_if(running, [&](const Process& process) {
    const bool hit = wildcard_match(name, process.name);
    if (hit && iequals(process.name, "explorer"))
      explorer_stopped = true;
    return hit;
  });
  const auto stopped = before - running.size();
  if (explorer_stopped) {
    running.push_back(Process{"explorer", next_pid});
    next_pid += 4;
    ++explorer_restarts;
  }
  return stopped;
}

}  // namespace winsim
