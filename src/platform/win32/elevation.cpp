// windows.h first: the other system headers build on its definitions.
// clang-format off
#include <windows.h>
#include <objbase.h>
#include <sddl.h>
#include <shellapi.h>
#include <winnetwk.h>
#include <winternl.h>
// clang-format on

#include "platform/elevation.h"

#include <chrono>
#include <string>
#include <thread>

#include "platform/win32/handles.h"
#include "platform/win32/system_library.h"
#include "platform/win32/wide_text.h"

namespace zyne::platform {
namespace {

// Names in the session's own namespace (Local\): processes of another session never see them.
constexpr wchar_t kInstanceName[] = L"Local\\ZyneZazevi.Instance";
constexpr wchar_t kRelaunchMarkPrefix[] = L"Local\\ZyneZazevi.Relaunch.";

// How long the relaunching copy holds its mark for a copy that has not taken it yet, and how long
// that copy waits for the relaunching one to let go of the session's one copy.
constexpr DWORD kMarkHeldMs = 30000;
constexpr auto kHolderWait = std::chrono::seconds(10);

SystemFailure last_failure() {
  const DWORD code = ::GetLastError();
  return SystemFailure{code, win32::error_text(code)};
}

// The relaunch mark of the process `pid`: the copy it starts finds it by its parent's id, so a
// copy that the user started by hand meanwhile never takes it.
std::wstring relaunch_mark_name(DWORD pid) {
  return kRelaunchMarkPrefix + std::to_wstring(pid);
}

// The elevated copy runs as an administrator (possibly another account than the one that made
// the mark) and must be able to signal it: SYSTEM, the Administrators and the interactive user.
struct MarkSecurity {
  win32::UniqueLocal<void> descriptor;
  SECURITY_ATTRIBUTES attributes{};

  MarkSecurity() {
    PSECURITY_DESCRIPTOR raw = nullptr;
    if (::ConvertStringSecurityDescriptorToSecurityDescriptorW(
            L"D:(A;;GA;;;SY)(A;;GA;;;BA)(A;;GA;;;IU)", SDDL_REVISION_1, &raw, nullptr)) {
      descriptor.reset(raw);
    }
    attributes.nLength = sizeof attributes;
    attributes.lpSecurityDescriptor = descriptor.get();
  }
};

bool is_unc(const std::wstring& path) {
  return path.size() > 2 && path[0] == L'\\' && path[1] == L'\\';
}

bool on_mapped_drive(const std::wstring& path) {
  if (path.size() < 3 || path[1] != L':' || path[2] != L'\\') {
    return false;
  }
  const std::wstring root = path.substr(0, 3);
  return ::GetDriveTypeW(root.c_str()) == DRIVE_REMOTE;
}

// A mapped drive's path in its UNC form (\\server\share\…), or the path as it is when the
// network provider cannot tell. mpr.dll is no KnownDLL: opened from System32 (system_library.h).
std::wstring universal_path(const std::wstring& path) {
  static const win32::SystemLibrary mpr(L"mpr.dll");
  static const auto get_universal =
      mpr.function<decltype(&::WNetGetUniversalNameW)>("WNetGetUniversalNameW");
  if (get_universal == nullptr) {
    return path;
  }
  DWORD size = 2048;
  std::string buffer(size, '\0');
  DWORD result = get_universal(path.c_str(), UNIVERSAL_NAME_INFO_LEVEL, buffer.data(), &size);
  if (result == ERROR_MORE_DATA) {
    buffer.resize(size);
    result = get_universal(path.c_str(), UNIVERSAL_NAME_INFO_LEVEL, buffer.data(), &size);
  }
  if (result != NO_ERROR) {
    return path;
  }
  const auto* info = reinterpret_cast<const UNIVERSAL_NAME_INFOW*>(buffer.data());
  return info->lpUniversalName != nullptr ? std::wstring(info->lpUniversalName) : path;
}

std::optional<DWORD> parent_process_id() {
  PROCESS_BASIC_INFORMATION info{};
  ULONG size = 0;
  if (::NtQueryInformationProcess(::GetCurrentProcess(), ProcessBasicInformation, &info,
                                  sizeof info, &size) != 0) {
    return std::nullopt;
  }
  return static_cast<DWORD>(info.InheritedFromUniqueProcessId);
}

// The session's one copy, held by this process until it ends.
win32::UniqueHandle& instance_handle() {
  static win32::UniqueHandle handle;
  return handle;
}

bool try_claim_instance() {
  HANDLE mutex = ::CreateMutexW(nullptr, FALSE, kInstanceName);
  const DWORD error = ::GetLastError();
  win32::UniqueHandle owned(mutex);
  // ERROR_ACCESS_DENIED: it exists, made by a copy whose rights this one lacks (an elevated one).
  if (!owned || error == ERROR_ALREADY_EXISTS) {
    return false;
  }
  instance_handle() = std::move(owned);
  return true;
}

}  // namespace

std::optional<bool> token_elevated() {
  HANDLE token_handle = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token_handle)) {
    return std::nullopt;
  }
  const win32::UniqueHandle token(token_handle);
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  if (!::GetTokenInformation(token.get(), TokenElevation, &elevation, sizeof elevation, &size)) {
    return std::nullopt;
  }
  return elevation.TokenIsElevated != 0;
}

Relaunch relaunch_elevated(const std::filesystem::path& own_path) {
  Relaunch relaunch;
  std::wstring path = own_path.native();
  relaunch.network_folder = is_unc(path) || on_mapped_drive(path);
  if (on_mapped_drive(path)) {
    path = universal_path(path);
  }
  MarkSecurity security;
  const win32::UniqueHandle mark(::CreateEventW(
      &security.attributes, TRUE, FALSE, relaunch_mark_name(::GetCurrentProcessId()).c_str()));
  // The shell's verbs may be served by COM objects (MSDN, ShellExecuteEx's remarks).
  const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // No dialog of the shell's own: the program says what went wrong itself.
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  info.lpVerb = L"runas";
  info.lpFile = path.c_str();
  info.lpParameters = nullptr;  // the new copy gets an empty command line
  info.nShow = SW_SHOWNORMAL;
  const BOOL started = ::ShellExecuteExW(&info);
  const SystemFailure failure = started ? SystemFailure{} : last_failure();
  if (SUCCEEDED(com)) {
    ::CoUninitialize();
  }
  if (!started) {
    relaunch.failure = failure;
    relaunch.outcome = relaunch.failure.code == ERROR_CANCELLED ? RelaunchOutcome::kDeclined
                                                                : RelaunchOutcome::kFailed;
    return relaunch;
  }
  const win32::UniqueHandle process(info.hProcess);
  relaunch.outcome = RelaunchOutcome::kStarted;
  if (mark) {
    HANDLE waits[2] = {mark.get(), process.get()};
    ::WaitForMultipleObjects(process ? 2 : 1, waits, FALSE, kMarkHeldMs);
  }
  return relaunch;
}

bool take_relaunch_mark() {
  const std::optional<DWORD> parent = parent_process_id();
  if (!parent) {
    return false;
  }
  const std::wstring name = relaunch_mark_name(*parent);
  const win32::UniqueHandle mark(::OpenEventW(EVENT_MODIFY_STATE, FALSE, name.c_str()));
  if (mark) {
    ::SetEvent(mark.get());
    return true;
  }
  // It exists, but this copy may not signal it: the relaunching copy lets go after its wait.
  return ::GetLastError() == ERROR_ACCESS_DENIED;
}

InstanceClaim claim_session_instance(bool wait_for_holder) {
  const auto give_up = std::chrono::steady_clock::now() + kHolderWait;
  while (!try_claim_instance()) {
    if (!wait_for_holder || std::chrono::steady_clock::now() >= give_up) {
      return InstanceClaim::kTaken;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return InstanceClaim::kFirst;
}

std::filesystem::path session_instance_socket() {
  return {};
}

}  // namespace zyne::platform
