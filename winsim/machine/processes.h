#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace winsim {

struct Process {
  std::string name;  // without ".exe", as Get-Process shows it
  std::uint32_t pid = 0;
};

class Processes {
 public:
  std::vector<Process> running;
  std::uint32_t next_pid = 1000;
  std::uint64_t explorer_restarts = 0;

  std::vector<Process> find(std::string_view name) const;  // case-insensitive, wildcards allowed

  // Stop-Process -Name: ends every matching process and answers how many. Windows starts the shell
  // (explorer) again by itself, so explorer comes back under a new id and explorer_restarts grows.
  std::size_t stop_by_name(std::string_view name);
};

}  // namespace winsim
