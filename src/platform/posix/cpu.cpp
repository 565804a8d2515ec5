// Processor facts: the CPUID brand string and the idle share from /proc/stat.

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include <cstring>

#include "platform/platform.h"
#include "platform/posix/proc_text.h"

namespace zyne::platform {
namespace {

class ProcStatIdleCounter final : public IdleCounter {
 public:
  void collect() override {
    std::optional<std::string> text = posix::read_small_file("/proc/stat");
    earlier_ = later_;
    later_ = text ? posix::parse_proc_stat(*text) : std::nullopt;
  }

  std::optional<double> idle_percent() const override {
    if (!earlier_ || !later_) {
      return std::nullopt;
    }
    return posix::idle_percent_between(*earlier_, *later_);
  }

 private:
  std::optional<posix::CpuTimes> earlier_;
  std::optional<posix::CpuTimes> later_;
};

}  // namespace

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

std::unique_ptr<IdleCounter> open_idle_counter() {
  if (!posix::read_small_file("/proc/stat")) {
    return nullptr;
  }
  return std::make_unique<ProcStatIdleCounter>();
}

}  // namespace zyne::platform
