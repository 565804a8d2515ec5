#include "winsim/machine/restore.h"

#include <algorithm>
#include <array>

#include "winsim/machine/text.h"

namespace winsim {

namespace {

constexpr std::array<std::string_view, 5> kPointTypes{
    "APPLICATION_INSTALL", "APPLICATION_UNINSTALL", "DEVICE_DRIVER_INSTALL", "MODIFY_SETTINGS",
    "CANCELLED_OPERATION"};

// "C:", "C:\", "c:\" all name drive C.
std::optional<char> drive_letter(std::string_view drive) {
  if (drive.size() < 2 || drive.size() > 3 || drive[1] != ':')
    return std::nullopt;
  if (drive.size() == 3 && drive[2] != '\\')
    return std::nullopt;
  const char letter = fold_ascii(drive[0]);
  if (letter < 'a' || letter > 'z')
    return std::nullopt;
  return static_cast<char>(letter - 'a' + 'A');
}

zyne::Error bad_drive(std::string_view drive) {
  return zyne::Error{"The drive '" + std::string(drive) + "' is not valid or does not exist."};
}

}  // namespace

bool is_restore_point_type(std::string_view type) {
  return std::any_of(kPointTypes.begin(), kPointTypes.end(),
                     [&](std::string_view known) { return iequals(known, type); });
}

bool Restore::protection_enabled(std::string_view drive) const {
  const auto letter = drive_letter(drive);
  if (!letter)
    return false;
  const std::string key = std::string(1, *letter) + ":\\";
  return std::find(protected_drives.begin(), protected_drives.end(), key) != protected_drives.end();
}

zyne::Result<void> Restore::enable(std::string_view drive) {
  const auto letter = drive_letter(drive);
  if (!letter || *letter != 'C')
    return bad_drive(drive);
  if (!protection_enabled(drive))
    protected_drives.emplace_back("C:\\");
  return {};
}

zyne::Result<void> Restore::disable(std::string_view drive) {
  const auto letter = drive_letter(drive);
  if (!letter || *letter != 'C')
    return bad_drive(drive);
  std::erase(protected_drives, std::string("C:\\"));
  return {};
}

std::optional<std::int64_t> Restore::minutes_since_last_point(std::int64_t now_unix) const {
  if (points.empty())
    return std::nullopt;
  std::int64_t newest = points.front().created_unix;
  for (const auto& point : points)
    newest = std::max(newest, point.created_unix);
  return (now_unix - newest) / 60;
}

zyne::Result<RestorePoint> Restore::create_point(std::string_view description,
                                                 std::string_view type, std::int64_t now_unix) {
  if (!protection_enabled("C:")) {
    return zyne::Error{
        "The restore point could not be created: System Restore is turned off for drive C:."};
  }
  std::string canonical_type;
  for (const auto known : kPointTypes) {
    if (iequals(known, type))
      canonical_type = known;
  }
  if (canonical_type.empty()) {
    return zyne::Error{"Cannot bind parameter 'RestorePointType'. The value '" + std::string(type) +
                       "' is not a valid restore point type."};
  }
  std::uint32_t sequence = 1;
  for (const auto& point : points)
    sequence = std::max(sequence, point.sequence + 1);
  points.push_back(RestorePoint{sequence, std::string(description), canonical_type, now_unix});
  return points.back();
}

}  // namespace winsim
