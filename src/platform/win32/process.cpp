// Child processes: CreateProcessW with its three standard handles passed explicitly, the two
// output pipes read to their ends together (one on a helper thread, anonymous pipes have no
// overlapped reads).

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <thread>

#include "platform/platform.h"
#include "platform/win32/child_process.h"
#include "platform/win32/handles.h"
#include "platform/win32/system_programs.h"
#include "platform/win32/wide_text.h"

namespace zyne::platform {
namespace {

using win32::UniqueHandle;

struct Pipe {
  UniqueHandle read_end;
  UniqueHandle write_end;  // inheritable: it becomes the child's standard output or error
};

Error last_error() {
  return Error{win32::error_text(::GetLastError())};
}

// Both ends are created not inheritable and only the child's end is made inheritable; the handle
// list below then keeps a child started by another thread from taking it along.
Result<Pipe> open_pipe() {
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  if (!::CreatePipe(&read_end, &write_end, nullptr, 0)) {
    return last_error();
  }
  Pipe pipe{UniqueHandle(read_end), UniqueHandle(write_end)};
  if (!::SetHandleInformation(write_end, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) {
    return last_error();
  }
  return pipe;
}

Result<UniqueHandle> open_null_input() {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  UniqueHandle null_device =
      win32::adopt_file(::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      &inheritable, OPEN_EXISTING, 0, nullptr));
  if (!null_device) {
    return last_error();
  }
  return null_device;
}

// Reads until the writer's last handle is gone (ERROR_BROKEN_PIPE) or the read fails.
void read_to_end(HANDLE pipe, std::string& sink) {
  char buffer[65536];
  DWORD got = 0;
  while (::ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    sink.append(buffer, got);
  }
}

}  // namespace

Result<ChildOutput> run_child(const std::string& program, const std::vector<std::string>& args,
                              const ChildStart& start) {
  const std::optional<std::wstring> path = win32::resolve_program(program);
  if (!path) {
    return Error{"program not found"};
  }
  Result<UniqueHandle> input = open_null_input();
  if (!input) {
    return Error{input.error()};
  }
  Result<Pipe> out_pipe = open_pipe();
  if (!out_pipe) {
    return Error{out_pipe.error()};
  }
  Result<Pipe> err_pipe = open_pipe();
  if (!err_pipe) {
    return Error{err_pipe.error()};
  }

  Result<win32::StartedChild> child =
      win32::start_child(*path, args, start, input.value().get(), out_pipe.value().write_end.get(),
                         err_pipe.value().write_end.get());
  // Only the child may hold the write ends now, so its exit is our end of input.
  input.value().reset();
  out_pipe.value().write_end.reset();
  err_pipe.value().write_end.reset();
  if (!child) {
    return Error{child.error()};
  }

  ChildOutput output;
  std::thread error_reader(read_to_end, err_pipe.value().read_end.get(), std::ref(output.err));
  read_to_end(out_pipe.value().read_end.get(), output.out);
  error_reader.join();
  output.exit_code = win32::wait_for_exit(child.value().process.get());
  return output;
}

// CREATE_NO_WINDOW gives the child a new console of its own that has no window; it neither shares
// this program's console nor goes without one (DETACHED_PROCESS would), as the console handle
// documentation of winpty's author sets out from tests on Windows XP to 10
// (github.com/rprichard/win32-console-docs, "NewConsoleNoWindow"). A new console starts in the
// system's OEM code page, and Windows PowerShell 5.1 writes to a redirected stream in that
// console's output code page (.NET Framework's Console.OutputEncoding is
// Encoding.GetEncoding(GetConsoleOutputCP())). A code page that a user set for consoles in the
// registry (HKCU\Console, CodePage) is not read here.
unsigned child_console_code_page() {
  return ::GetOEMCP();
}

void use_binary_standard_streams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

void ignore_broken_pipes() {
  // Windows has no such signal: a write to a pipe whose reader has gone already fails with
  // ERROR_NO_DATA.
}

}  // namespace zyne::platform
