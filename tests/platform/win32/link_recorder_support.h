#pragma once

// What both link tests share: the recorder program as the handler of the schemes they open, the
// lines it records, and a count of the processes started from the test process.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "platform/win32/wide_text.h"

namespace zyne::platform {

namespace fs = std::filesystem;

inline fs::path recorder() {
  static const fs::path path =
      (own_executable_path().value().parent_path() / LINK_RECORDER_FROM_BIN).lexically_normal();
  return path;
}

inline fs::path record_file() {
  return recorder().parent_path() / "link-recorder.txt";
}

inline void set_value(const std::wstring& key, const wchar_t* name, const std::wstring& value) {
  ASSERT_EQ(RegSetKeyValueW(HKEY_CLASSES_ROOT, key.c_str(), name, REG_SZ, value.c_str(),
                            static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS)
      << win32::to_utf8(key);
}

// The recorder as the handler of `scheme`, as a browser registers itself.
inline void register_handler(const std::wstring& scheme) {
  set_value(scheme, nullptr, L"URL:" + scheme);
  set_value(scheme, L"URL Protocol", L"");
  set_value(scheme + L"\\shell\\open\\command", nullptr,
            L"\"" + recorder().wstring() + L"\" \"%1\"");
}

// Every process started from here from now on, counted by the system.
class StartedProcesses {
 public:
  StartedProcesses() : job_(CreateJobObjectW(nullptr, nullptr)) {
    EXPECT_NE(job_, nullptr);
    EXPECT_TRUE(AssignProcessToJobObject(job_, GetCurrentProcess()));
  }
  ~StartedProcesses() { CloseHandle(job_); }
  StartedProcesses(const StartedProcesses&) = delete;
  StartedProcesses& operator=(const StartedProcesses&) = delete;

  // Not counting this process itself.
  DWORD count() const {
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info{};
    EXPECT_TRUE(QueryInformationJobObject(job_, JobObjectBasicAccountingInformation, &info,
                                          sizeof info, nullptr));
    return info.TotalProcesses - 1;
  }

 private:
  HANDLE job_;
};

inline std::vector<std::string> recorded_lines() {
  std::ifstream in(record_file(), std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

// The recorder writes after it was started: wait for its lines (a failing run times out in
// ctest rather than here).
inline std::vector<std::string> wait_for_lines(std::size_t count) {
  std::vector<std::string> lines = recorded_lines();
  while (lines.size() < count) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    lines = recorded_lines();
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

// The schemes the program opens, and one it must refuse although it has a handler.
inline void register_test_handlers() {
  for (const wchar_t* scheme : {L"http", L"https", L"mailto", L"tel", L"zyne-probe"}) {
    register_handler(scheme);
  }
}

}  // namespace zyne::platform
