#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace zyne::maintenance {

// A snapshot of the machine's figures for one system-information call: built, refreshed and
// dropped within that call on one thread, and never shared. The processor-load counter is opened
// by the first processor refresh and closed when the sampler goes away.
class SystemSampler {
 public:
  SystemSampler() = default;  // nothing read, no counter open

  // A sampler with memory, processors and processes refreshed once.
  static SystemSampler refreshed();

  void refresh_all();
  void refresh_cpu();
  void refresh_memory();
  void refresh_processes();

  // Processors are listed once the load counter is open; their brand comes with them.
  bool processors_listed() const { return counter_ != nullptr; }
  const std::string& first_brand() const { return brand_; }
  float cpu_load() const { return load_; }
  const platform::PhysicalMemory& memory() const { return memory_; }
  std::uint64_t process_count() const { return processes_; }

 private:
  std::unique_ptr<platform::IdleCounter> counter_;
  bool counter_tried_ = false;
  std::string brand_;
  float load_ = 0.0f;
  platform::PhysicalMemory memory_;
  std::uint64_t processes_ = 0;
};

// Load over a 200 ms window: refresh, sleep 200 ms, refresh, then round to one decimal.
float sample_cpu_usage(SystemSampler& sampler);

}  // namespace zyne::maintenance
