// Kept children on Windows: started as run_child starts them (child_process.h), but our end of
// each of the three pipes is a named pipe's server end opened for overlapped I/O, so that every
// wait has a time limit and nothing waits on a helper thread (anonymous pipes have no overlapped
// reads or writes, and a blocked ReadFile cannot be given a time limit).

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <optional>

#include "platform/line_wait.h"
#include "platform/platform.h"
#include "platform/win32/child_process.h"
#include "platform/win32/handles.h"
#include "platform/win32/system_programs.h"
#include "platform/win32/wide_text.h"

namespace zyne::platform {
namespace {

using Clock = std::chrono::steady_clock;
using win32::UniqueHandle;

// How long a child whose standard input was closed has to end by itself before it is ended.
constexpr DWORD kGraceToEndMs = 1000;
// How long the streams of a child that has exited are still read: a process it started may hold
// them open for ever, so their end of file may never come.
constexpr DWORD kDrainAfterExitMs = 200;

ChildError failed(ChildFault fault, std::string text) {
  return ChildError{std::move(text), fault};
}

ChildError last_error() {
  return failed(ChildFault::kOther, win32::error_text(::GetLastError()));
}

DWORD wait_ms(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() <= 0 ? 0 : static_cast<DWORD>(std::min<long long>(left.count(), 1 << 30));
}

struct NamedPipe {
  UniqueHandle ours;   // overlapped, not inheritable
  UniqueHandle child;  // inheritable, for the child's standard handle
};

// A pipe of one instance under a name no one else uses, whose client end is opened at once by
// this process: FILE_FLAG_FIRST_PIPE_INSTANCE makes sure the pipe is ours, and a process that
// connected first would make our own open fail, so what the child gets is only ever our pipe.
Result<NamedPipe> open_named_pipe(bool child_writes) {
  static std::atomic<unsigned> serial{0};
  const std::wstring name =
      L"\\\\.\\pipe\\zyne-kept-child-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
      std::to_wstring(serial.fetch_add(1)) + L"-" + std::to_wstring(::GetTickCount64());
  NamedPipe pipe;
  pipe.ours = win32::adopt_file(::CreateNamedPipeW(
      name.c_str(),
      (child_writes ? PIPE_ACCESS_INBOUND : PIPE_ACCESS_OUTBOUND) | FILE_FLAG_OVERLAPPED |
          FILE_FLAG_FIRST_PIPE_INSTANCE,
      PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 65536, 65536,
      0, nullptr));
  if (!pipe.ours) {
    return Error{win32::error_text(::GetLastError())};
  }
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  pipe.child =
      win32::adopt_file(::CreateFileW(name.c_str(), child_writes ? GENERIC_WRITE : GENERIC_READ, 0,
                                      &inheritable, OPEN_EXISTING, 0, nullptr));
  if (!pipe.child) {
    return Error{win32::error_text(::GetLastError())};
  }
  return pipe;
}

// One overlapped operation's OVERLAPPED and event; its address must not change while the
// operation is pending, so it lives inside the heap-held child.
struct Pending {
  UniqueHandle event{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  OVERLAPPED overlapped{};
  bool pending = false;

  OVERLAPPED* fresh() {
    overlapped = OVERLAPPED{};
    ::ResetEvent(event.get());
    overlapped.hEvent = event.get();
    return &overlapped;
  }
  // Ends a pending operation on `file` before its buffer goes.
  void cancel(HANDLE file) {
    if (pending) {
      ::CancelIoEx(file, &overlapped);
      DWORD ignored = 0;
      ::GetOverlappedResult(file, &overlapped, &ignored, TRUE);
      pending = false;
    }
  }
};

struct Stream {
  UniqueHandle pipe;
  Pending read;
  char buffer[65536];
  std::string* data = nullptr;  // the child's buffer of this stream
  bool ended = false;

  // Keeps one read pending; a read that completes at once is taken in, and the next one started.
  void start_reading() {
    while (!read.pending && !ended) {
      if (::ReadFile(pipe.get(), buffer, sizeof buffer, nullptr, read.fresh())) {
        take_result();
        continue;
      }
      if (::GetLastError() == ERROR_IO_PENDING) {
        read.pending = true;
      } else {
        ended = true;  // ERROR_BROKEN_PIPE: every writer has gone
      }
    }
  }

  // The pending read has completed (its event is set): its bytes, or the stream's end.
  void take_result() {
    read.pending = false;
    DWORD got = 0;
    if (::GetOverlappedResult(pipe.get(), &read.overlapped, &got, FALSE)) {
      data->append(buffer, got);
    } else {
      ended = true;
    }
  }
};

class Win32KeptChild final : public LineReadingChild {
 public:
  Win32KeptChild(win32::StartedChild child, UniqueHandle input, UniqueHandle output,
                 UniqueHandle error)
      : child_(std::move(child)), input_(std::move(input)) {
    streams_[0].pipe = std::move(output);
    streams_[1].pipe = std::move(error);
    streams_[0].data = &out_buffer;
    streams_[1].data = &err_buffer;
  }

  ~Win32KeptChild() override {
    input_.reset();  // a child reading its input to the end now ends by itself
    HANDLE process = child_.process.get();
    if (::WaitForSingleObject(process, kGraceToEndMs) != WAIT_OBJECT_0) {
      ::TerminateProcess(process, 1);
      ::WaitForSingleObject(process, INFINITE);
    }
    for (Stream& stream : streams_) {
      stream.read.cancel(stream.pipe.get());
    }
  }

  Result<void, ChildError> write_line(std::string_view line,
                                      std::chrono::milliseconds limit) override {
    std::string bytes(line);
    bytes += '\n';
    const Clock::time_point deadline = Clock::now() + limit;
    std::size_t done = 0;
    while (done < bytes.size()) {
      Pending write;
      const DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
      if (!::WriteFile(input_.get(), bytes.data() + done, size, nullptr, write.fresh()) &&
          ::GetLastError() != ERROR_IO_PENDING) {
        return broken_or_failed();
      }
      write.pending = true;
      if (::WaitForSingleObject(write.event.get(), wait_ms(deadline)) != WAIT_OBJECT_0) {
        write.cancel(input_.get());
        return failed(ChildFault::kTimedOut, "the process took no input in time");
      }
      write.pending = false;
      DWORD written = 0;
      if (!::GetOverlappedResult(input_.get(), &write.overlapped, &written, FALSE)) {
        return broken_or_failed();
      }
      done += written;
    }
    return {};
  }

 private:
  static ChildError broken_or_failed() {
    const DWORD code = ::GetLastError();
    if (code == ERROR_NO_DATA || code == ERROR_BROKEN_PIPE || code == ERROR_PIPE_NOT_CONNECTED) {
      return failed(ChildFault::kEnded, "the process ended");
    }
    return failed(ChildFault::kOther, win32::error_text(code));
  }

  // Waits for the streams still short of their line, or the child's exit, and takes what came.
  Result<void, ChildError> read_more(const bool (&waiting)[2],
                                     Clock::time_point deadline) override {
    HANDLE waits[3];
    DWORD count = 0;
    for (int i = 0; i < 2; ++i) {
      if (!waiting[i]) {
        continue;
      }
      const std::size_t had = streams_[i].data->size();
      streams_[i].start_reading();
      if (streams_[i].data->size() != had) {
        return {};  // bytes came at once: look for the line first
      }
      if (streams_[i].ended) {
        return failed(ChildFault::kEnded, "the process ended");
      }
      waits[count++] = streams_[i].read.event.get();
    }
    if (!exited_) {
      waits[count++] = child_.process.get();
    }
    if (Clock::now() >= deadline) {
      return failed(ChildFault::kTimedOut, "no answer in time");
    }
    const DWORD wait = exited_ ? std::min(wait_ms(deadline), kDrainAfterExitMs) : wait_ms(deadline);
    const DWORD woke = ::WaitForMultipleObjects(count, waits, FALSE, wait);
    if (woke == WAIT_FAILED) {
      return last_error();
    }
    if (woke == WAIT_TIMEOUT) {
      return exited_ ? Result<void, ChildError>(failed(ChildFault::kEnded, "the process ended"))
                     : Result<void, ChildError>();
    }
    for (Stream& stream : streams_) {
      if (stream.read.pending &&
          ::WaitForSingleObject(stream.read.event.get(), 0) == WAIT_OBJECT_0) {
        stream.take_result();
      }
    }
    if (!exited_ && ::WaitForSingleObject(child_.process.get(), 0) == WAIT_OBJECT_0) {
      exited_ = true;
    }
    return {};
  }

  win32::StartedChild child_;
  UniqueHandle input_;
  Stream streams_[2];
  bool exited_ = false;
};

}  // namespace

Result<std::unique_ptr<KeptChild>> start_kept_child(const std::string& program,
                                                    const std::vector<std::string>& args,
                                                    const ChildStart& start) {
  const std::optional<std::wstring> path = win32::resolve_program(program);
  if (!path) {
    return Error{"program not found"};
  }
  Result<NamedPipe> in_pipe = open_named_pipe(false);
  Result<NamedPipe> out_pipe = open_named_pipe(true);
  Result<NamedPipe> err_pipe = open_named_pipe(true);
  for (const Result<NamedPipe>* pipe : {&in_pipe, &out_pipe, &err_pipe}) {
    if (!*pipe) {
      return Error{pipe->error()};
    }
  }
  Result<win32::StartedChild> child =
      win32::start_child(*path, args, start, in_pipe.value().child.get(),
                         out_pipe.value().child.get(), err_pipe.value().child.get());
  if (!child) {
    return Error{child.error()};
  }
  // The child's ends close here: only the child holds them now, so its end is our end of input.
  return std::unique_ptr<KeptChild>(std::make_unique<Win32KeptChild>(
      std::move(child).value(), std::move(in_pipe.value().ours), std::move(out_pipe.value().ours),
      std::move(err_pipe.value().ours)));
}

}  // namespace zyne::platform
