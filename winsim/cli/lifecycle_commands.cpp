#include <ostream>

#include "commands.h"
#include "winsim/machine/store.h"

namespace winsim::cli {

int run_init(const Args& args, std::ostream& out, std::ostream& err) {
  if (!args.empty())
    return usage(err, "init takes no arguments");
  const auto root = default_root();
  auto created = init_machine(root);
  if (!created) {
    err << "winsim: " << created.error() << "\n";
    return kFailed;
  }
  // An existing store must still be readable: init never hides a damaged one.
  if (!created.value()) {
    if (auto loaded = load_machine(root, false); !loaded) {
      err << "winsim: " << loaded.error() << "\n";
      return kFailed;
    }
  }
  out << (created.value() ? "created " : "exists ") << root.string() << "\n";
  return kOk;
}

int run_reset(const Args& args, std::ostream& out, std::ostream& err) {
  if (!args.empty())
    return usage(err, "reset takes no arguments");
  const auto root = default_root();
  if (auto reset = reset_machine(root); !reset) {
    err << "winsim: " << reset.error() << "\n";
    return kFailed;
  }
  out << "reset " << root.string() << "\n";
  return kOk;
}

}  // namespace winsim::cli
