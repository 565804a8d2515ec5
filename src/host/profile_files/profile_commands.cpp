#include "host/profile_files/profile_commands.h"

#include <cerrno>
#include <fstream>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/ascii_case.h"
#include "platform/utf8_path.h"

namespace zyne::host {
namespace {

// The file's own name as UTF-8, for messages: the folder stays out of what the page is told.
std::string display_name(const std::filesystem::path& path) {
  return platform::utf8_of(path.filename());
}

Result<void> write_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    return Error{"cannot write " + display_name(path) + ": " +
                 std::generic_category().message(errno)};
  }
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  if (!out) {
    return Error{"cannot write " + display_name(path)};
  }
  return {};
}

// A name typed over the dialog's suggestion ("gaming-rig", or "gaming-rig.json" where the dialog
// added its filter's last extension) still ends in ".zyne.json", so the open dialog lists it.
std::filesystem::path with_profile_extension(const std::filesystem::path& chosen) {
  std::string name = platform::utf8_of(chosen.filename());
  if (platform::ends_with_ignoring_ascii_case(name, ".zyne.json")) {
    return chosen;
  }
  for (const std::string_view tail : {std::string_view(".json"), std::string_view(".zyne")}) {
    if (platform::ends_with_ignoring_ascii_case(name, tail)) {
      name.resize(name.size() - tail.size());
    }
  }
  const std::string fixed = name + ".zyne.json";
  return chosen.parent_path() / platform::path_from_utf8(fixed);
}

}  // namespace

FileDialogs no_file_dialogs() {
  return [](const FileDialogRequest&) -> FileDialogAnswer { return Error{kNoWindowForDialogs}; };
}

std::string profile_file_name(std::string_view profile_name) {
  std::string stem;
  for (const char c : profile_name) {
    const char lower = platform::ascii_lower(c);
    if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9')) {
      stem += lower;
    } else if (!stem.empty() && stem.back() != '-') {
      stem += '-';
    }
  }
  while (!stem.empty() && stem.back() == '-') {
    stem.pop_back();
  }
  return (stem.empty() ? std::string("profile") : stem) + ".zyne.json";
}

Result<std::optional<std::string>> save_profile(std::string_view profile_text,
                                                const FileDialogs& dialogs) {
  Result<fleet::Profile> profile = fleet::read_profile(profile_text);
  if (!profile) {
    return Error{profile.error()};
  }
  FileDialogAnswer chosen =
      dialogs({FileDialogKind::kSaveProfile, profile_file_name(profile.value().name)});
  if (!chosen) {
    return Error{chosen.error()};
  }
  if (!chosen.value()) {
    return std::optional<std::string>();
  }
  const std::filesystem::path path = with_profile_extension(*chosen.value());
  std::error_code error;
  // The dialog asked before replacing only the file it showed, not one under the fixed name.
  if (path != *chosen.value() && std::filesystem::exists(path, error)) {
    return Error{display_name(path) + " already exists: choose it in the dialog to replace it"};
  }
  Result<void> written = write_file(path, fleet::write_profile(profile.value()));
  if (!written) {
    return Error{written.error()};
  }
  return std::optional<std::string>(display_name(path));
}

Result<std::optional<fleet::Profile>> open_profile(const FileDialogs& dialogs) {
  FileDialogAnswer chosen = dialogs({FileDialogKind::kOpenProfile, {}});
  if (!chosen) {
    return Error{chosen.error()};
  }
  if (!chosen.value()) {
    return std::optional<fleet::Profile>();
  }
  const std::filesystem::path& path = *chosen.value();
  Result<fleet::Profile> profile = fleet::read_profile_file(path, display_name(path));
  if (!profile) {
    return Error{profile.error()};
  }
  return std::optional<fleet::Profile>(std::move(profile.value()));
}

}  // namespace zyne::host
