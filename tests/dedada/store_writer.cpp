// A second copy of the program in miniature: records each id named on the command line as applied,
// one update after another, in whatever store the environment points at.

#include "dedada/applied_store.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    zyne::dedada::set_applied(argv[i], true);
  }
  return 0;
}
