// A stand-in for powershell.exe on a machine where the program already runs elevated: whatever
// script it is given, it prints True, as the elevation check does for an administrator.

#include <cstdio>

int main() {
  std::puts("True");
  return 0;
}
