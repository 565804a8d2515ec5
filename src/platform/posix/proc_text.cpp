#include "platform/posix/proc_text.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>

#include "platform/posix/unique_handle.h"

namespace zyne::platform::posix {
namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view skip_blanks(std::string_view text) {
  const std::size_t start = text.find_first_not_of(kBlanks);
  return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

// Reads one unsigned decimal field and moves `text` past it.
std::optional<std::uint64_t> take_number(std::string_view& text) {
  text = skip_blanks(text);
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc()) {
    return std::nullopt;
  }
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return value;
}

// "Name:   1234 kB" → bytes.
std::optional<std::uint64_t> meminfo_bytes(std::string_view line) {
  std::optional<std::uint64_t> amount = take_number(line);
  if (!amount) {
    return std::nullopt;
  }
  const std::string_view unit = skip_blanks(line);
  if (unit == "kB") {
    return *amount * 1024;
  }
  return unit.empty() ? amount : std::nullopt;
}

}  // namespace

std::optional<PhysicalMemory> parse_meminfo(std::string_view text) {
  std::optional<std::uint64_t> total;
  std::optional<std::uint64_t> available;
  std::optional<std::uint64_t> free;
  while (!text.empty()) {
    const std::size_t line_end = text.find('\n');
    std::string_view line = text.substr(0, line_end);
    text = line_end == std::string_view::npos ? std::string_view() : text.substr(line_end + 1);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      continue;
    }
    const std::string_view name = line.substr(0, colon);
    const std::string_view rest = line.substr(colon + 1);
    if (name == "MemTotal") {
      total = meminfo_bytes(rest);
    } else if (name == "MemAvailable") {
      available = meminfo_bytes(rest);
    } else if (name == "MemFree") {
      free = meminfo_bytes(rest);
    }
  }
  if (!total) {
    return std::nullopt;
  }
  return PhysicalMemory{*total, available ? *available : free.value_or(0)};
}

std::optional<CpuTimes> parse_proc_stat(std::string_view text) {
  if (!text.starts_with("cpu ")) {
    return std::nullopt;
  }
  text.remove_prefix(4);
  // user nice system idle iowait irq softirq steal; guest time is already counted in user.
  std::uint64_t fields[8] = {};
  int count = 0;
  for (; count < 8; ++count) {
    std::optional<std::uint64_t> value = take_number(text);
    if (!value) {
      break;
    }
    fields[count] = *value;
  }
  if (count < 4) {
    return std::nullopt;
  }
  CpuTimes times;
  times.idle = fields[3] + fields[4];
  for (std::uint64_t field : fields) {
    times.total += field;
  }
  return times;
}

std::optional<double> idle_percent_between(const CpuTimes& earlier, const CpuTimes& later) {
  if (later.total <= earlier.total || later.idle < earlier.idle) {
    return std::nullopt;
  }
  const double idle = static_cast<double>(later.idle - earlier.idle);
  const double total = static_cast<double>(later.total - earlier.total);
  return 100.0 * idle / total;
}

bool is_process_entry(std::string_view name) {
  if (name.empty()) {
    return false;
  }
  for (char c : name) {
    if (c < '0' || c > '9') {
      return false;
    }
  }
  return true;
}

std::optional<std::string> read_small_file(const char* path) {
  UniqueFd file(open(path, O_RDONLY | O_CLOEXEC));
  if (!file) {
    return std::nullopt;
  }
  std::string text;
  char buffer[8192];
  for (;;) {
    const ssize_t got = read(file.get(), buffer, sizeof buffer);
    if (got > 0) {
      text.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0) {
      return text;
    } else if (errno != EINTR) {
      return std::nullopt;
    }
  }
}

}  // namespace zyne::platform::posix
