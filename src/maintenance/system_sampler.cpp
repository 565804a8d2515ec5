#include "maintenance/system_sampler.h"

#include <chrono>
#include <thread>

#include "dedada/utf8_text.h"
#include "maintenance/system_info_rules.h"

namespace zyne::maintenance {

SystemSampler SystemSampler::refreshed() {
  SystemSampler sampler;
  sampler.refresh_all();
  return sampler;
}

void SystemSampler::refresh_all() {
  refresh_memory();
  refresh_cpu();
  refresh_processes();
}

void SystemSampler::refresh_cpu() {
  if (!counter_tried_) {
    counter_tried_ = true;
    counter_ = platform::open_idle_counter();
    if (counter_ != nullptr) {
      // A brand that is not valid UTF-8 is dropped rather than sent to the page half-decoded.
      const std::string brand = platform::cpu_brand().value_or("");
      brand_ = dedada::is_valid_utf8(brand) ? brand : "";
    }
  }
  if (counter_ == nullptr) {
    return;  // without a counter the load keeps its initial 0
  }
  counter_->collect();
  load_ = load_from_idle(counter_->idle_percent());
}

void SystemSampler::refresh_memory() {
  memory_ = platform::physical_memory().value_or(platform::PhysicalMemory{});
}

void SystemSampler::refresh_processes() {
  processes_ = platform::process_count().value_or(0);
}

float sample_cpu_usage(SystemSampler& sampler) {
  sampler.refresh_cpu();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  sampler.refresh_cpu();
  return round_cpu_usage(sampler.cpu_load());
}

}  // namespace zyne::maintenance
