#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace winsim {

struct RestorePoint {
  std::uint32_t sequence = 0;
  std::string description;
  std::string type;               // "MODIFY_SETTINGS", "APPLICATION_INSTALL", ...
  std::int64_t created_unix = 0;  // seconds since 1970, UTC
};

// Checkpoint-Computer's -RestorePointType names.
bool is_restore_point_type(std::string_view type);

class Restore {
 public:
  std::vector<std::string> protected_drives;  // "C:\" form, System Restore switched on
  std::vector<RestorePoint> points;

  // Drive given as "C:", "C:\" or "c:\" (any case).
  bool protection_enabled(std::string_view drive) const;
  zyne::Result<void> enable(std::string_view drive);  // only C: exists
  zyne::Result<void> disable(std::string_view drive);

  // Minutes since the newest point, for the creation-frequency rule; nullopt when there is none.
  std::optional<std::int64_t> minutes_since_last_point(std::int64_t now_unix) const;

  // Checkpoint-Computer: fails when System Restore is off for C:. The interpreter applies the
  // SystemRestorePointCreationFrequency rule (read from the registry) before calling this.
  zyne::Result<RestorePoint> create_point(std::string_view description, std::string_view type,
                                          std::int64_t now_unix);
};

}  // namespace winsim
