// A second copy of the program in miniature: records each id named on the command line as applied,
// one update after another, in whatever store the environment points at. A failed update is
// reported on standard error and ends it with exit code 1.

#include <cstdio>

#include "dedada/applied_store.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const zyne::Result<void> recorded = zyne::dedada::set_applied(argv[i], true);
    if (!recorded) {
      std::fprintf(stderr, "%s: %s\n", argv[i], recorded.error().c_str());
      return 1;
    }
  }
  return 0;
}
