// A second copy of the program in miniature: appends `count` journal lines tagged `tag` (ids
// ["{tag}", "{n}"], n counting from 0), one after another, to whatever journal the environment
// points at, and prints n on its own line once line n is appended. A failed append is reported on
// standard error and ends it with exit code 1.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "dedada/journal.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: zyne_journal_writer TAG COUNT\n");
    return 2;
  }
  const long count = std::strtol(argv[2], nullptr, 10);
  for (long n = 0; n < count; ++n) {
    zyne::dedada::JournalEntry entry;
    entry.entry = zyne::dedada::new_entry_id();
    entry.time = zyne::dedada::journal_time_now();
    entry.action = zyne::dedada::JournalAction::kRestorePoint;
    entry.ids = {argv[1], std::to_string(n)};
    const zyne::Result<void> appended = zyne::dedada::append_journal(entry);
    if (!appended) {
      std::fprintf(stderr, "%ld: %s\n", n, appended.error().c_str());
      return 1;
    }
    std::printf("%ld\n", n);
    std::fflush(stdout);
  }
  return 0;
}
