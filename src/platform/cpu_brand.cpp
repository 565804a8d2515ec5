// The CPUID brand string: the same instruction on every OS, so both backends share it.

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include <cstring>

#include "platform/platform.h"

namespace zyne::platform {

std::optional<std::string> cpu_brand() {
#if defined(__x86_64__) || defined(__i386__)
  unsigned int highest = __get_cpuid_max(0x80000000u, nullptr);
  if (highest < 0x80000004u) {
    return std::nullopt;
  }
  char bytes[48] = {};
  for (unsigned int leaf = 0; leaf < 3; ++leaf) {
    unsigned int regs[4] = {};
    __cpuid(0x80000002u + leaf, regs[0], regs[1], regs[2], regs[3]);
    std::memcpy(bytes + leaf * 16, regs, sizeof regs);
  }
  const std::string brand(bytes, strnlen(bytes, sizeof bytes));
  if (brand.empty()) {
    return std::nullopt;
  }
  return brand;
#else
  return std::nullopt;  // no portable brand string outside x86
#endif
}

}  // namespace zyne::platform
