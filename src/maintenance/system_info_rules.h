#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace zyne::maintenance {

// The rules that turn raw system figures into the values the dashboard shows. Pure functions, so
// every rounding and fallback can be checked with plain numbers.

// Bytes to GiB with one decimal: round(bytes x 2^-30 x 10) / 10 in double, halves away from zero.
double gib_one_decimal(std::uint64_t bytes);

// Memory in use, total minus available, in GiB with one decimal; never below 0.
double used_gib_one_decimal(std::uint64_t total_bytes, std::uint64_t available_bytes);

// Processor load from the idle share: 100 minus the idle percent narrowed to float; a share that
// could not be formatted counts as 0 idle, so the load reads 100.
float load_from_idle(std::optional<double> idle_percent);

// One decimal in float arithmetic, halves away from zero; NaN and infinities give 0. No clamping.
float round_cpu_usage(float load);

// "Windows {major} ({build text})": builds from 22000 on are Windows 11, others take the major
// version value (0 when missing). The build text is shown exactly as read, even when it does not
// parse as a number.
std::string os_text(const std::optional<std::string>& build_text,
                    std::optional<std::uint32_t> major_version);

// Whole hours, rounded down.
std::uint64_t uptime_hours(std::uint64_t uptime_ms);

// The first processor's brand without surrounding white space, or "Unknown CPU" when the sampler
// lists no processor.
std::string cpu_text(bool processors_listed, std::string_view brand);

// The adapter name as the runner printed it, or "Unknown GPU" on an error or an empty output.
std::string gpu_text(const Result<std::string>& printed);

}  // namespace zyne::maintenance
