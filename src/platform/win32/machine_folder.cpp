// windows.h first: the other system headers build on its definitions.
// clang-format off
#include <windows.h>
#include <aclapi.h>
#include <knownfolders.h>
#include <sddl.h>
#include <shlobj.h>
// clang-format on

#include "platform/machine_folder_rule.h"
#include "platform/platform.h"
#include "platform/win32/account_sid.h"
#include "platform/win32/handles.h"
#include "platform/win32/known_folder.h"
#include "platform/win32/wide_text.h"

namespace zyne::platform {

namespace {

namespace fs = std::filesystem;

std::string sid_or_unknown(PSID sid) {
  return win32::sid_text(sid).value_or("an unknown account");
}

// ACCESS_ALLOWED_ACE and ACCESS_DENIED_ACE share one layout: header, mask, then the SID.
template <typename Ace>
AccessEntry entry_of(const ACE_HEADER* header, AccessEntry::Type type) {
  const auto* ace = reinterpret_cast<const Ace*>(header);
  AccessEntry entry;
  entry.type = type;
  entry.mask = ace->Mask;
  entry.sid = sid_or_unknown(const_cast<DWORD*>(&ace->SidStart));
  return entry;
}

AccessEntry entry_of(const ACE_HEADER* header) {
  switch (header->AceType) {
    case ACCESS_ALLOWED_ACE_TYPE:
      return entry_of<ACCESS_ALLOWED_ACE>(header, AccessEntry::Type::kAllow);
    case ACCESS_DENIED_ACE_TYPE:
      return entry_of<ACCESS_DENIED_ACE>(header, AccessEntry::Type::kDeny);
    default:
      break;
  }
  AccessEntry entry;
  entry.type = AccessEntry::Type::kOther;
  return entry;
}

// The owner and DACL of the open folder, as the rule reads them; nothing when they cannot be read.
std::optional<FolderSecurity> security_of(HANDLE folder) {
  PSID owner = nullptr;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetSecurityInfo(folder, SE_FILE_OBJECT,
                        OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr,
                        &dacl, nullptr, &descriptor) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  const win32::UniqueLocal<void> owned(descriptor);
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  if (!::GetSecurityDescriptorControl(descriptor, &control, &revision)) {
    return std::nullopt;
  }
  FolderSecurity security;
  security.owner_sid = sid_or_unknown(owner);
  security.has_dacl = dacl != nullptr;
  security.dacl_protected = (control & SE_DACL_PROTECTED) != 0;
  for (DWORD i = 0; dacl != nullptr && i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    if (!::GetAce(dacl, i, &ace)) {
      return std::nullopt;
    }
    security.entries.push_back(entry_of(static_cast<const ACE_HEADER*>(ace)));
  }
  return security;
}

// Makes the folder with the program's own DACL; a folder of that name that is there already is
// left as it is, for the check to judge.
std::optional<std::string> make_folder(const fs::path& folder) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(
          kMachineFolderSddl.data(), SDDL_REVISION_1, &descriptor, nullptr)) {
    return win32::error_text(::GetLastError());
  }
  const win32::UniqueLocal<void> owned(descriptor);
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
  if (::CreateDirectoryW(folder.c_str(), &attributes) || ::GetLastError() == ERROR_ALREADY_EXISTS) {
    return std::nullopt;
  }
  return win32::error_text(::GetLastError());
}

// Why the folder is not the program's own; nothing when it is. Opened without following a
// junction or link in its place: that is judged, never what it points to.
std::optional<std::string> folder_fault(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info)) {
    return "it cannot be read: " + win32::error_text(::GetLastError());
  }
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return std::string("it is a junction or symbolic link");
  }
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return std::string("it is not a folder");
  }
  const std::optional<FolderSecurity> security = security_of(handle);
  if (!security) {
    return "its owner and access list cannot be read: " + win32::error_text(::GetLastError());
  }
  return machine_folder_fault(*security);
}

}  // namespace

Result<fs::path> machine_data_dir() {
  const std::optional<fs::path> base = win32::known_folder_path(FOLDERID_ProgramData, 0);
  if (!base) {
    return Error{"the ProgramData folder is unknown, so the machine's records have no place"};
  }
  const fs::path folder = *base / L"ZYNE Zazevi";
  if (const std::optional<std::string> failed = make_folder(folder)) {
    return Error{"cannot make the folder " + win32::to_utf8(folder.wstring()) + ": " + *failed};
  }
  // Opening needs the right to read the folder's descriptor, which only its owner and those its
  // DACL names have: a program that runs without administrator rights cannot, and is told so.
  const win32::UniqueHandle handle = win32::adopt_file(::CreateFileW(
      folder.c_str(), READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!handle) {
    return Error{"cannot open the folder " + win32::to_utf8(folder.wstring()) + ": " +
                 win32::error_text(::GetLastError())};
  }
  if (const std::optional<std::string> fault = folder_fault(handle.get())) {
    return Error{"the folder " + win32::to_utf8(folder.wstring()) + " is not the program's own (" +
                 *fault + "), so nothing is kept in it: an administrator may remove it"};
  }
  return folder;
}

}  // namespace zyne::platform
