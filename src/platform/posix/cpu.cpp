// Processor facts: the CPUID brand string and the idle share from /proc/stat.

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include <cstring>

#include "platform/platform.h"
#include "platform/posix/proc_text.h"

namespace zyne::platform {
namespace {

// Strict UTF-8 check (no overlongs, no surrogates, nothing above U+10FFFF).
bool is_valid_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      low = lead == 0xE0 ? 0xA0 : 0x80;
      high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      low = lead == 0xF0 ? 0x90 : 0x80;
      high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
      return false;
    }
    if (text.size() - i < length) {
      return false;
    }
    for (std::size_t k = 1; k < length; ++k) {
      const auto byte = static_cast<unsigned char>(text[i + k]);
      const unsigned char min = k == 1 ? low : 0x80;
      const unsigned char max = k == 1 ? high : 0xBF;
      if (byte < min || byte > max) {
        return false;
      }
    }
    i += length;
  }
  return true;
}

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
  if (brand.empty() || !is_valid_utf8(brand)) {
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
