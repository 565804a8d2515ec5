#pragma once

// The window's `save_profile` and `open_profile`: the page hands over or receives a profile, the
// user picks the file in the system's dialog, and only that file is written or read. Threads:
// both block for the dialog and for the file, so they run on a pool worker.

#include <string>
#include <string_view>

#include "host/bridge/command_table.h"
#include "host/profile_files/file_dialogs.h"

namespace zyne::fleet {
struct Profile;
}

namespace zyne::host {

// Checks `profile_text` with the profile reader (the page never gets a malformed file written),
// asks where to save it and writes it in the profile writer's form. Answers true when written,
// false when the user cancelled.
HandlerResult save_profile(std::string_view profile_text, const FileDialogs& dialogs);

// Asks which profile to open, reads at most the reader's limit of that one file and checks it
// strictly. Answers the profile as JSON, null when the user cancelled, or the reader's error
// prefixed by the file's name (the name the user just picked; never a folder's path).
HandlerResult open_profile(const FileDialogs& dialogs);

// The name the save dialog proposes: "My set-up" -> "my-set-up.zyne.json".
std::string profile_file_name(std::string_view profile_name);

// {"format":1,"name":…,"apply":[…],"revert":[…],"restore_point":bool} on one line.
std::string profile_json(const fleet::Profile& profile);

}  // namespace zyne::host
