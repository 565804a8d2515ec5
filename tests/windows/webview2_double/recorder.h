#pragma once

// The log of the recording runtime and the window thread's task queue.
//
// The log (JSON lines, the file ZYNE_WEBVIEW2_LOG names) holds every call of the program and every
// event of the page, in order, and a line {"fault": …} for each broken rule: a call from another
// thread, a call on an object after its last release, objects still referenced when the runtime
// is unloaded. The last line, {"event":"unloaded",…}, shows that the check at exit ran.

#include <windows.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace zyne::webview2_double {

// A variable of the process's environment (ZYNE_WEBVIEW2_LOG, ZYNE_WEBVIEW2_SCENARIO); empty when
// unset or too long to be a path.
std::wstring environment_text(const wchar_t* name);

// Appends a line (a "seq" member is added) and answers its text.
std::string record(nlohmann::json line);
void fault(const std::string& what);

// How many lines so far, besides the scenario's own steps, contain `text`.
int count_lines_with(const std::string& text);

// Where the response bodies go: a file per body, named in the log line.
std::wstring body_file(int number);

// The window thread is the one that created the first environment; every call must come from it.
void set_window_thread();
bool on_window_thread();
DWORD window_thread();

// Runs `task` later on the window thread, from its message loop: never inside the call that
// posts it.
void post_task(std::function<void()> task);
// Calls `check` from the message loop until it answers true.
void poll_until(std::function<bool()> check);

// The leak check, run when the runtime is unloaded (also when the process ends).
void check_at_unload();

}  // namespace zyne::webview2_double
