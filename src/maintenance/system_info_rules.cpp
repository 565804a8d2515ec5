#include "maintenance/system_info_rules.h"

#include <cmath>

#include "dedada/utf8_text.h"
#include "maintenance/strict_number.h"

namespace zyne::maintenance {

namespace {

constexpr double kBytesToGib = 1.0 / 1073741824.0;  // 2^-30, exact in double
constexpr std::uint32_t kFirstWindows11Build = 22000;

}  // namespace

double gib_one_decimal(std::uint64_t bytes) {
  return std::round(static_cast<double>(bytes) * kBytesToGib * 10.0) / 10.0;
}

double used_gib_one_decimal(std::uint64_t total_bytes, std::uint64_t available_bytes) {
  return gib_one_decimal(total_bytes > available_bytes ? total_bytes - available_bytes : 0);
}

float load_from_idle(std::optional<double> idle_percent) {
  return 100.0f - static_cast<float>(idle_percent.value_or(0.0));
}

float round_cpu_usage(float load) {
  if (!std::isfinite(load)) {
    return 0.0f;
  }
  return std::round(load * 10.0f) / 10.0f;
}

std::string os_text(const std::optional<std::string>& build_text,
                    std::optional<std::uint32_t> major_version) {
  const std::string build = build_text.value_or("");
  const std::uint32_t major =
      parse_u32_or_zero(build) >= kFirstWindows11Build ? 11 : major_version.value_or(0);
  return "Windows " + std::to_string(major) + " (" + build + ")";
}

std::uint64_t uptime_hours(std::uint64_t uptime_ms) {
  return uptime_ms / 3'600'000;
}

std::string cpu_text(bool processors_listed, std::string_view brand) {
  if (!processors_listed) {
    return "Unknown CPU";
  }
  return std::string(dedada::trim_white_space(brand));
}

std::string gpu_text(const Result<std::string>& printed) {
  if (!printed || printed.value().empty()) {
    return "Unknown GPU";
  }
  return printed.value();
}

}  // namespace zyne::maintenance
