/*
 * Keeps the log, the window thread's queue of tasks and polls, and the reference accounting of the
 * runtime's objects, all in one State that is never destroyed. Lines go through record, which
 * numbers, writes and keeps them under the mutex. set_window_thread must run before post_task or
 * poll_until, because it creates the message-only window whose procedure runs both. Entry points
 * of the objects pass through enter, which reports a wrong thread and refuses released objects. At
 * unload check_at_unload compares the counts and writes the closing line.
 */
#include "recorder.h"

#include <deque>
#include <mutex>
#include <vector>

#include "com_object.h"

namespace zyne::webview2_double {
namespace {

using nlohmann::json;

// Never destroyed: the check at unload runs after the runtime's other statics may be gone.
struct State {
  std::mutex mutex;
  HANDLE file = INVALID_HANDLE_VALUE;
  std::wstring path;
  // The text of each line is kept as well as written, since count_lines_with searches it and the
  // next "seq" is its size plus one.
  std::vector<std::string> lines;
  std::vector<Object*> objects;
  DWORD window_thread = 0;
  HWND tasks_window = nullptr;
  std::deque<std::function<void()>> tasks;
  std::vector<std::function<bool()>> polls;
};

State& state() {
  static State* const instance = new State;
  return *instance;
}

constexpr UINT kRunTask = WM_APP + 7;
constexpr UINT_PTR kPollTimer = 1;

std::wstring log_path() {
  const std::wstring named = environment_text(L"ZYNE_WEBVIEW2_LOG");
  return named.empty() ? L"webview2-double.log" : named;
}

// Called with the mutex held. The file is opened at the first line, and CREATE_ALWAYS empties the
// log of an earlier run, while FILE_SHARE_READ lets a test read it during the run.
void write_out(State& s, const std::string& text) {
  if (s.file == INVALID_HANDLE_VALUE) {
    s.path = log_path();
    s.file = CreateFileW(s.path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  if (s.file != INVALID_HANDLE_VALUE) {
    const std::string line = text + "\n";
    DWORD written = 0;
    WriteFile(s.file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  }
}

LRESULT CALLBACK tasks_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  State& s = state();
  if (message == kRunTask) {
    std::function<void()> task;
    {
      const std::lock_guard lock(s.mutex);
      if (s.tasks.empty()) {
        return 0;
      }
      // The task is moved out under the lock and run after it is freed: tasks call record and
      // post_task, which take the same non-recursive mutex.
      task = std::move(s.tasks.front());
      s.tasks.pop_front();
    }
    task();
    return 0;
  }
  if (message == WM_TIMER && wparam == kPollTimer) {
    std::vector<std::function<bool()>> polls;
    {
      const std::lock_guard lock(s.mutex);
      // The checks run on a swapped-out list without the lock, because a check may call poll_until
      // for the next wait. Those still waiting are added back to whatever was added meanwhile.
      polls.swap(s.polls);
    }
    std::vector<std::function<bool()>> left;
    for (auto& check : polls) {
      if (!check()) {
        left.push_back(std::move(check));
      }
    }
    const std::lock_guard lock(s.mutex);
    for (auto& check : left) {
      s.polls.push_back(std::move(check));
    }
    if (s.polls.empty()) {
      KillTimer(window, kPollTimer);
    }
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

HWND tasks_window() {
  State& s = state();
  if (s.tasks_window == nullptr) {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = &tasks_procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"ZyneWebView2DoubleTasks";
    RegisterClassW(&window_class);
    s.tasks_window = CreateWindowExW(0, window_class.lpszClassName, L"", 0, 0, 0, 0, 0,
                                     HWND_MESSAGE, nullptr, window_class.hInstance, nullptr);
  }
  return s.tasks_window;
}

}  // namespace

std::wstring environment_text(const wchar_t* name) {
  wchar_t buffer[1024];
  const DWORD length = GetEnvironmentVariableW(name, buffer, 1024);
  // On success the length excludes the terminator; when the buffer is too small it is the size
  // needed. So 1023 characters is the longest value accepted.
  return length > 0 && length < 1024 ? std::wstring(buffer, length) : std::wstring();
}

std::string record(json line) {
  State& s = state();
  const std::lock_guard lock(s.mutex);
  line["seq"] = s.lines.size() + 1;
  // Invalid UTF-8 is replaced instead of making dump throw. Members come out sorted by name, so a
  // step's line starts with "event" and then "seq", which the prefix test in count_lines_with
  // relies on.
  std::string text = line.dump(-1, ' ', false, json::error_handler_t::replace);
  write_out(s, text);
  s.lines.push_back(text);
  return text;
}

void fault(const std::string& what) {
  record(json{{"fault", what}});
}

int count_lines_with(const std::string& text) {
  State& s = state();
  const std::lock_guard lock(s.mutex);
  int count = 0;
  for (const std::string& line : s.lines) {
    // A scenario's own steps (which name what they wait for) do not count.
    if (line.starts_with(R"({"event":"step")")) {
      continue;
    }
    count += line.find(text) != std::string::npos ? 1 : 0;
  }
  return count;
}

std::wstring body_file(int number) {
  std::wstring folder = log_path() + L".bodies";
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder + L"\\" + std::to_wstring(number) + L".bin";
}

void set_window_thread() {
  State& s = state();
  if (s.window_thread == 0) {
    s.window_thread = GetCurrentThreadId();
    tasks_window();
  }
}

bool on_window_thread() {
  return GetCurrentThreadId() == state().window_thread;
}

DWORD window_thread() {
  return state().window_thread;
}

void post_task(std::function<void()> task) {
  State& s = state();
  {
    const std::lock_guard lock(s.mutex);
    s.tasks.push_back(std::move(task));
  }
  // One message is posted for each queued task, so tasks run one per message and in the order they
  // were posted.
  PostMessageW(s.tasks_window, kRunTask, 0, 0);
}

void poll_until(std::function<bool()> check) {
  State& s = state();
  const std::lock_guard lock(s.mutex);
  s.polls.push_back(std::move(check));
  SetTimer(s.tasks_window, kPollTimer, 15, nullptr);
}

// --- Objects
// --------------------------------------------------------------------------------------

void track(Object* object) {
  State& s = state();
  const std::lock_guard lock(s.mutex);
  s.objects.push_back(object);
}

// Raises both counts, so the program's share, references minus held_by_runtime, stays the same.
void hold(Object* object) {
  ++object->references;
  ++object->held_by_runtime;
}

void drop_reference(Object* object) {
  const long left = --object->references;
  if (left == 0) {
    // The object is only marked, not deleted, so enter can still recognise a late call and
    // check_at_unload can still read it.
    object->released = true;
    if (object->last_release != nullptr) {
      object->last_release(object);
    }
  }
}

void unhold(Object* object) {
  --object->held_by_runtime;
  drop_reference(object);
}

bool enter(Object* object, const char* method) {
  // A call from the wrong thread is reported but still carried out; only a released object stops
  // the call.
  if (!on_window_thread()) {
    fault(std::string("call from another thread: ") + object->kind + "::" + method);
  }
  if (object->released) {
    fault(std::string("call after the last release: ") + object->kind + "::" + method);
    return false;
  }
  return true;
}

void log_call(Object* object, const char* method, json args) {
  json line{{"call", std::string(object->kind) + "::" + method}};
  if (!args.empty()) {
    line["args"] = std::move(args);
  }
  record(std::move(line));
}

void log_unmodelled(Object* object, std::size_t slot) {
  if (enter(object, "(unmodelled)")) {
    record(json{{"call", std::string(object->kind) + "::#" + std::to_string(slot)},
                {"unmodelled", true}});
  }
}

std::string iid_text(REFIID iid);

HRESULT object_query(Object* object, REFIID iid, void** out) {
  if (!enter(object, "QueryInterface")) {
    return E_UNEXPECTED;
  }
  if (out == nullptr) {
    return E_POINTER;
  }
  bool found = IsEqualIID(iid, IID_IUnknown);
  for (const IID* offered : object->interfaces) {
    found = found || IsEqualIID(iid, *offered);
  }
  log_call(object, "QueryInterface", json{{"iid", iid_text(iid)}, {"found", found}});
  if (!found) {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ++object->references;
  *out = object;
  return S_OK;
}

ULONG object_add_ref(Object* object) {
  if (!enter(object, "AddRef")) {
    return 0;
  }
  return static_cast<ULONG>(++object->references);
}

ULONG object_release(Object* object) {
  if (!enter(object, "Release")) {
    return 0;
  }
  // With 2 references of which the runtime holds 1, the program may release once. A second release
  // would take the runtime's own reference, so it is reported and the count stays at 1.
  if (object->references <= object->held_by_runtime) {
    fault(std::string("released once more than referenced: ") + object->kind);
    return 0;
  }
  drop_reference(object);
  return static_cast<ULONG>(object->references);
}

void check_at_unload() {
  State& s = state();
  // Other threads are gone by now and may have died holding the lock.
  const bool locked = s.mutex.try_lock();
  std::vector<Object*> objects = s.objects;
  if (locked) {
    s.mutex.unlock();
  }
  int leaks = 0;
  for (Object* object : objects) {
    // 3 references with 1 held by the runtime means the program still owes 2 releases.
    const long by_program = object->references - object->held_by_runtime;
    if (!object->released && by_program > 0) {
      ++leaks;
      fault(std::string("still referenced at exit: ") + object->kind + " (" +
            std::to_string(by_program) + " references)");
    }
  }
  // Windows of the window thread still on screen: a program that failed must leave none.
  int shown = 0;
  if (s.window_thread != 0) {
    EnumThreadWindows(
        s.window_thread,
        [](HWND window, LPARAM count) {
          *reinterpret_cast<int*>(count) += IsWindowVisible(window) ? 1 : 0;
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&shown));
  }
  record(json{{"event", "unloaded"}, {"leaks", leaks}, {"windows_shown", shown}});
}

// --- Text -------------------------------------------------------------------------------------

wchar_t* co_task_text(const std::wstring& text) {
  // Allocated with CoTaskMemAlloc because the program frees the strings it receives with
  // CoTaskMemFree. The extra character is the terminator.
  auto* copy = static_cast<wchar_t*>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
  if (copy != nullptr) {
    std::memcpy(copy, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  }
  return copy;
}

}  // namespace zyne::webview2_double

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_DETACH) {
    zyne::webview2_double::check_at_unload();
  }
  return TRUE;
}
