#include "maintenance/system_info.h"

#include "maintenance/system_info_rules.h"
#include "maintenance/system_sampler.h"
#include "platform/platform.h"

namespace zyne::maintenance {

namespace {

constexpr std::string_view kCurrentVersionKey = R"(SOFTWARE\Microsoft\Windows NT\CurrentVersion)";
constexpr std::string_view kGpuNameScript =
    "(Get-CimInstance Win32_VideoController | Select-Object -First 1).Name";

std::string read_os_text() {
  using platform::RegistryHive;
  return os_text(platform::registry_string(RegistryHive::kLocalMachine, kCurrentVersionKey,
                                           "CurrentBuildNumber"),
                 platform::registry_dword(RegistryHive::kLocalMachine, kCurrentVersionKey,
                                          "CurrentMajorVersionNumber"));
}

}  // namespace

SystemInfo get_system_info(const dedada::ScriptRunner& run) {
  SystemSampler sampler = SystemSampler::refreshed();
  sampler.refresh_all();
  SystemInfo info;
  info.cpu_usage = sample_cpu_usage(sampler);
  info.cpu = cpu_text(sampler.processors_listed(), sampler.first_brand());
  const platform::PhysicalMemory memory = sampler.memory();
  info.os = read_os_text();
  info.gpu = gpu_text(run(kGpuNameScript));
  info.ram_total = gib_one_decimal(memory.total_bytes);
  info.ram_used = used_gib_one_decimal(memory.total_bytes, memory.available_bytes);
  info.processes = sampler.process_count();
  info.uptime_hours = uptime_hours(platform::uptime_ms());
  return info;
}

SystemInfo get_system_info() {
  return get_system_info(dedada::run_powershell);
}

LiveStats get_live_stats() {
  SystemSampler sampler;
  LiveStats stats;
  stats.cpu_usage = sample_cpu_usage(sampler);
  sampler.refresh_memory();
  sampler.refresh_processes();
  stats.ram_total = gib_one_decimal(sampler.memory().total_bytes);
  stats.ram_used =
      used_gib_one_decimal(sampler.memory().total_bytes, sampler.memory().available_bytes);
  stats.processes = sampler.process_count();
  return stats;
}

}  // namespace zyne::maintenance
