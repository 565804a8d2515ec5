#include "platform/win32/child_process.h"

#include "platform/win32/wide_text.h"
#include "platform/windows_command_line.h"

namespace zyne::platform::win32 {
namespace {

// The attribute list that names the only handles the child inherits.
class InheritedHandles {
 public:
  explicit InheritedHandles(HANDLE input, HANDLE output, HANDLE error)
      : handles_{input, output, error} {
    SIZE_T size = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    storage_.resize(size);
    list_ = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
    ok_ = ::InitializeProcThreadAttributeList(list_, 1, 0, &size) &&
          ::UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_,
                                      sizeof handles_, nullptr, nullptr);
  }
  ~InheritedHandles() {
    if (list_ != nullptr) {
      ::DeleteProcThreadAttributeList(list_);
    }
  }
  InheritedHandles(const InheritedHandles&) = delete;
  InheritedHandles& operator=(const InheritedHandles&) = delete;

  bool ok() const { return ok_; }
  LPPROC_THREAD_ATTRIBUTE_LIST get() const { return list_; }

 private:
  HANDLE handles_[3];
  std::string storage_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
  bool ok_ = false;
};

std::string describe_start_failure(DWORD code) {
  return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? "program not found"
                                                                      : error_text(code);
}

// The block CreateProcessW takes: each "NAME=value" ended by a NUL, and one more NUL at the end.
std::wstring environment_block(const std::vector<std::string>& environment) {
  std::wstring block;
  for (const std::string& variable : environment) {
    block += to_wide(variable);
    block += L'\0';
  }
  block += L'\0';
  return block;
}

}  // namespace

Result<StartedChild> start_child(const std::wstring& path, const std::vector<std::string>& args,
                                 const ChildStart& start, HANDLE input, HANDLE output,
                                 HANDLE error) {
  std::wstring command_line = to_wide(windows_command_line(to_utf8(path), args));
  InheritedHandles inherited(input, output, error);
  if (!inherited.ok()) {
    return Error{error_text(::GetLastError())};
  }
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = input;
  startup.StartupInfo.hStdOutput = output;
  startup.StartupInfo.hStdError = error;
  startup.lpAttributeList = inherited.get();
  std::wstring environment;
  if (start.environment) {
    environment = environment_block(*start.environment);
  }
  const std::wstring folder = start.folder.wstring();
  PROCESS_INFORMATION started{};
  if (!::CreateProcessW(
          path.c_str(), command_line.data(), nullptr, nullptr, TRUE,
          CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT | CREATE_UNICODE_ENVIRONMENT,
          start.environment ? environment.data() : nullptr,
          folder.empty() ? nullptr : folder.c_str(), &startup.StartupInfo, &started)) {
    return Error{describe_start_failure(::GetLastError())};
  }
  return StartedChild{UniqueHandle(started.hProcess), UniqueHandle(started.hThread)};
}

int wait_for_exit(HANDLE process) {
  ::WaitForSingleObject(process, INFINITE);
  DWORD code = 0;
  if (!::GetExitCodeProcess(process, &code)) {
    return -1;
  }
  // NTSTATUS-style codes (a crash's 0xC0000005) stay non-zero as a signed int.
  return static_cast<int>(code);
}

}  // namespace zyne::platform::win32
