// The processor idle share from /proc/stat.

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

std::unique_ptr<IdleCounter> open_idle_counter() {
  if (!posix::read_small_file("/proc/stat")) {
    return nullptr;
  }
  return std::make_unique<ProcStatIdleCounter>();
}

}  // namespace zyne::platform
