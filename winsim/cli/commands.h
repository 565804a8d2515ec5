#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace winsim::cli {

// Exit codes of the `winsim` command.
inline constexpr int kOk = 0;
inline constexpr int kFailed = 1;    // the machine says no: key or value absent, store unreadable
inline constexpr int kBadUsage = 2;  // the command line itself is wrong

using Args = std::vector<std::string>;  // the words after the sub-command

int run_init(const Args& args, std::ostream& out, std::ostream& err);
int run_reset(const Args& args, std::ostream& out, std::ostream& err);
int run_reg(const Args& args, std::ostream& out, std::ostream& err);
int run_show(const Args& args, std::ostream& out, std::ostream& err);
int run_set(const Args& args, std::ostream& out, std::ostream& err);

// Prints the usage text to `err` and answers kBadUsage.
int usage(std::ostream& err, const std::string& problem);

}  // namespace winsim::cli
