// The scenario: what the runtime offers, and the page's events, played one after another.

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "runtime.h"

namespace zyne::webview2_double {

// A code may be a plain number or a string read in base 16, with or without the 0x prefix. The
// string is read as unsigned first because failure codes such as "0x80004005" do not fit a signed
// long; the cast then turns it into the negative HRESULT.
HRESULT hresult(const json& value) {
  return value.is_string() ? static_cast<HRESULT>(std::stoul(value.get<std::string>(), nullptr, 16))
                           : static_cast<HRESULT>(value.get<long>());
}

// The first call reads the whole file and later calls return the same object, so a change to the
// variable or the file after that has no effect. The object is never deleted, which keeps
// references to its steps valid until the process ends.
Scenario& scenario() {
  static Scenario* const instance = [] {
    auto* loaded = new Scenario;
    const std::wstring path = environment_text(L"ZYNE_WEBVIEW2_SCENARIO");
    // An empty path is no fault: the default config applies and there are no steps, so next_step
    // goes straight to its end branch.
    if (path.empty()) {
      return loaded;
    }
    std::ifstream file{std::filesystem::path(path)};
    if (!file) {
      fault("the scenario cannot be read: " + utf8(path.c_str()));
      return loaded;
    }
    std::string text;
    while (std::getline(file, text)) {
      // Only the first character decides: a '#' after a space is not a comment but goes to the
      // JSON parser and ends as a fault.
      if (text.empty() || text[0] == '#') {
        continue;
      }
      // The last argument turns exceptions off, so a bad line comes back as a discarded value and
      // reading goes on with the next one.
      json line = json::parse(text, nullptr, false);
      if (line.is_discarded()) {
        fault("a scenario line is not JSON: " + text);
        continue;
      }
      // A config line changes just the keys it names and never becomes a step. Several of them add
      // up, the later one winning, and all apply before the first step wherever they stand, as the
      // file is read to its end first.
      if (line.contains("config")) {
        const json& c = line["config"];
        Config& config = loaded->config;
        if (c.contains("browser_version"))
          config.browser_version = hresult(c["browser_version"]);
        if (c.contains("create_call"))
          config.create_call = hresult(c["create_call"]);
        if (c.contains("environment"))
          config.environment = hresult(c["environment"]);
        if (c.contains("controller"))
          config.controller = hresult(c["controller"]);
        config.settings_version = c.value("settings_version", config.settings_version);
        config.controller_version = c.value("controller_version", config.controller_version);
        config.environment_version = c.value("environment_version", config.environment_version);
        continue;
      }
      loaded->steps.push_back(std::move(line));
    }
    return loaded;
  }();
  return *instance;
}

// S_OK gives "0x00000000" and E_FAIL "0x80004005": the cast to unsigned keeps the sign bit as a
// plain digit, and ten characters with the terminator fit the buffer.
std::string hex(HRESULT value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(value));
  return text;
}

// --- The scenario: the page's events -----------------------------------------------------------

struct Runner {
  // Index of the step to run next; only next_step moves it on.
  std::size_t next = 0;
  // Set by run_scenario and not reset, so the scenario plays once per process.
  bool running = false;
};
Runner& runner() {
  static auto* const instance = new Runner;
  return *instance;
}

// The search resumes behind the inserted text, so a replacement that contains the pattern is not
// expanded again: "a" to "aa" in "aba" gives "aabaa" and ends. The pattern must not be empty, or
// it would be found at every position without end.
void replace_all(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
}

// The page's own knowledge in a scenario's text: its secret, its document's key, a counter.
std::string fill(std::string text, View* view, int counter) {
  // Without a view only @N@ is replaced; the page's marks stay in the text as written.
  if (view != nullptr) {
    replace_all(text, "@TOKEN@", view->token);
    replace_all(text, "@DOC@", document_key(view->documents));
    // The key of the document before the current one, so a scenario can speak as a page already
    // left: at document 3, @DOC@ is the key of 3 and @PREVDOC@ that of 2.
    replace_all(text, "@PREVDOC@", document_key(view->documents - 1));
  }
  replace_all(text, "@N@", std::to_string(counter));
  return text;
}

// The live view's window comes first. Without a view, the first controller whose parent still
// exists gives it, so the window can be inspected after its view is gone. The view's parent is
// returned unchecked, so callers test it with IsWindow.
HWND main_window() {
  View* view = current_view();
  if (view != nullptr)
    return view->controller->parent;
  for (Environment* e : environments()) {
    for (Controller* c : e->controllers) {
      if (IsWindow(c->parent))
        return c->parent;
    }
  }
  return nullptr;
}

json inspect_window(HWND window) {
  json line{{"event", "inspect"}, {"exists", IsWindow(window) != FALSE}};
  // A null or destroyed window yields a line with "exists" false and nothing more.
  if (!IsWindow(window)) {
    return line;
  }
  RECT outer{}, client{};
  GetWindowRect(window, &outer);
  GetClientRect(window, &client);
  MINMAXINFO limits{};
  // Sent, not posted, so the window's procedure has filled the structure before it is read below.
  // It starts zeroed, so min_track shows only what was written there.
  SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  MONITORINFO monitor{};
  // GetMonitorInfoW fails unless the size is set first, and the work area would then stay all
  // zero.
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
  COLORREF brush_colour = CLR_INVALID;
  // A class background may also be a system colour index plus one instead of a brush handle.
  // GetObjectW fails on such a value, and class_brush is then written as null.
  if (auto brush = reinterpret_cast<HBRUSH>(GetClassLongPtrW(window, GCLP_HBRBACKGROUND))) {
    LOGBRUSH logical{};
    if (GetObjectW(brush, sizeof logical, &logical) == sizeof logical) {
      brush_colour = logical.lbColor;
    }
  }
  line["outer"] = rect_json(outer);
  line["client"] = rect_json(client);
  line["work"] = rect_json(monitor.rcWork);
  line["visible"] = IsWindowVisible(window) != FALSE;
  line["minimized"] = IsIconic(window) != FALSE;
  line["maximized"] = IsZoomed(window) != FALSE;
  line["foreground"] = GetForegroundWindow() == window;
  line["dpi"] = GetDpiForWindow(window);
  line["min_track"] = json{limits.ptMinTrackSize.x, limits.ptMinTrackSize.y};
  line["class_brush"] =
      brush_colour == CLR_INVALID
          ? json(nullptr)
          : json{GetRValue(brush_colour), GetGValue(brush_colour), GetBValue(brush_colour)};
  if (View* view = current_view()) {
    Controller* c = view->controller;
    line["bounds"] = rect_json(c->bounds);
    line["webview_visible"] = c->visible != FALSE;
    line["background"] = json{c->background.A, c->background.R, c->background.G, c->background.B};
    line["allow_external_drop"] = c->allow_drop != FALSE;
    line["source"] = view->source;
    // The settings object exists only once the program has asked for it through view_settings, so
    // a missing "settings" key means it never did.
    if (view->settings != nullptr) {
      json settings = json::object();
      for (const auto& [name, value] : view->settings->flags) {
        settings[name] = value != FALSE;
      }
      line["settings"] = settings;
    }
  }
  return line;
}

// Declared ahead because run_step and next_step call each other.
void next_step();

// Delivers one message of the page to the program.
void post_message(View* view, const json& step, int counter) {
  WebMessage* message = make_web_message();
  const std::string frame = step.value("frame", "main");
  // A step may name its own source; otherwise the main frame speaks from the view's current
  // address and another frame from a foreign one. The frame's name goes into the record only, so
  // the source is what tells the program the two apart.
  message->source = fill(
      step.value("source", frame == "main" ? view->source : std::string("https://frame.example/")),
      view, counter);
  // A "text" step is a string post: as_json holds the same text quoted as a JSON string. A "json"
  // step leaves as_string unset and fills its marks after serializing, so {"n":"@N@"} becomes
  // {"n":"3"} and stays a string.
  if (step.contains("text")) {
    message->as_string = fill(step["text"].get<std::string>(), view, counter);
    message->as_json = json(*message->as_string).dump();
  } else {
    message->as_json = fill(step["json"].dump(), view, counter);
  }
  record(json{{"event", "message"},
              {"frame", frame},
              {"source", message->source},
              {"json", message->as_json},
              {"string", message->as_string.has_value()}});
  // A child frame's message reaches the top-level event here, as a careless runtime could let it:
  // the program must still tell it from the app's own.
  if (!view->renderer_gone) {
    view->events.raise("WebMessageReceived", view, message);
  }
  unhold(message);
}

void window_step(HWND window, const json& step) {
  const std::string op = step.value("op", "");
  if (op == "resize") {
    SetWindowPos(window, nullptr, 0, 0, step.value("width", 0), step.value("height", 0),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (op == "move") {
    SetWindowPos(window, nullptr, step.value("x", 0), step.value("y", 0), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (op == "dpi") {
    // What the system sends a window moved onto a monitor of another DPI: the new DPI and the
    // rectangle it suggests, sent as the system sends it.
    const int x = step.value("x", 0);
    const int y = step.value("y", 0);
    // The far corner is position plus size: x 100 and width 800 give a right edge of 900.
    RECT suggested{x, y, x + step.value("width", 0), y + step.value("height", 0)};
    const auto dpi = static_cast<WORD>(step.value("dpi", USER_DEFAULT_SCREEN_DPI));
    // Both words carry the same DPI, one for each axis. The rectangle lives on this stack, so the
    // message has to be handled before the call returns.
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  } else if (op == "close") {
    PostMessageW(window, WM_CLOSE, 0, 0);
  } else if (op == "minimize") {
    ShowWindow(window, SW_MINIMIZE);
  } else if (op == "maximize") {
    ShowWindow(window, SW_MAXIMIZE);
  } else if (op == "restore") {
    ShowWindow(window, SW_RESTORE);
  } else {
    fault("unknown window step: " + op);
  }
}

// Each branch must arrange for next_step exactly once, when its own work is over; a branch that
// forgot would stall the scenario, and one that did it twice would run steps out of turn.
void run_step(const json& step) {
  View* view = current_view();
  const std::string what = step.value("do", "");
  record(json{{"event", "step"}, {"step", step}});
  if (what == "wait") {
    // The marks are filled once, when the wait begins, so @DOC@ keeps meaning the document of that
    // moment even if another loads meanwhile.
    const std::string text = fill(step.value("for", ""), view, 0);
    const int count = step.value("count", 1);
    const ULONGLONG since = GetTickCount64();
    // A hang guard, not a timing: a program that never answers fails here with the reason
    // instead of only at the test's own time limit.
    poll_until([text, count, since] {
      if (count_lines_with(text) >= count) {
        next_step();
        return true;
      }
      // The limit is 120000 ms, two minutes. Passing it records a fault and still moves on, so the
      // remaining steps run.
      if (GetTickCount64() - since > 120000) {
        fault("waited in vain for " + std::to_string(count) + " lines with " + text);
        next_step();
        return true;
      }
      return false;
    });
    return;
  }
  if (what == "window" || what == "inspect") {
    // The handle is taken before the step acts, so the inspection below looks at the same window
    // even if the step closed it.
    const HWND window = main_window();
    if (what == "window")
      window_step(window, step);
    // Posted, so the window's own reaction (a resize, a close) has run first.
    post_task([window] {
      record(inspect_window(window));
      next_step();
    });
    return;
  }
  if (what == "browser_process_exited") {
    // Every view of the environment fails, then the environment reports its process gone.
    Environment* environment = view != nullptr ? view->controller->environment : nullptr;
    if (environment == nullptr) {
      fault("no browser process to end");
      next_step();
      return;
    }
    bool view_heard = false;
    for (Controller* c : environment->controllers) {
      if (!c->closed && c->view != nullptr) {
        ProcessFailed* failed =
            make_process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED);
        // The event is raised on the left of ||; the other way round, the first view that heard it
        // would keep the remaining views from getting theirs.
        view_heard = c->view->events.raise("ProcessFailed", c->view, failed) || view_heard;
        unhold(failed);
      }
    }
    // Set after the views' failures and before the environment's own event, so a handler of
    // BrowserProcessExited already finds the environment gone.
    environment->gone = true;
    BrowserExited* exited = make_browser_exited();
    const bool environment_heard =
        environment->events.raise("BrowserProcessExited", environment, exited);
    unhold(exited);
    record(json{{"event", "browser_process_exited"},
                {"process_failed_heard", view_heard},
                {"browser_process_exited_heard", environment_heard}});
    post_task(next_step);
    return;
  }
  // The steps below act on a page; wait, window and inspect are handled above because they also
  // work without one.
  if (view == nullptr) {
    fault("no live view for step " + step.dump());
    post_task(next_step);
    return;
  }
  if (what == "request") {
    // The context is given as its number. The default 0 is the ALL value, which only a filter
    // added for ALL matches.
    request_resource(view, fill(step.value("uri", ""), view, 0),
                     static_cast<COREWEBVIEW2_WEB_RESOURCE_CONTEXT>(step.value("context", 0)),
                     [] { post_task(next_step); });
    return;
  }
  if (what == "message") {
    const int repeat = step.value("repeat", 1);
    // Counting starts at 1, so a repeat of 3 sends messages whose @N@ is 1, 2 and 3, all within
    // this one step.
    for (int i = 1; i <= repeat; ++i) {
      post_message(view, step, i);
    }
  } else if (what == "navigate") {
    const std::string uri = fill(step.value("uri", ""), view, 0);
    if (step.value("frame", "main") == "main") {
      navigate(view, uri, step.value("forced", false), [] { post_task(next_step); });
      return;
    }
    // A child frame takes its id from the same counter as the main frame, so ids stay unique in
    // the view. Only the start is played: no request, no commit, no new document.
    NavigationStarting* starting = make_navigation_starting(uri, ++view->navigations);
    view->events.raise("FrameNavigationStarting", view, starting);
    record(json{{"event", "navigation"},
                {"frame", "child"},
                {"uri", uri},
                {"cancelled", starting->cancel != FALSE}});
    unhold(starting);
  } else if (what == "new_window") {
    NewWindow* request = make_new_window(fill(step.value("uri", ""), view, 0));
    view->events.raise("NewWindowRequested", view, request);
    // A popup counts as opened if the handler supplied a window or left the request unhandled;
    // handled without a window means it was suppressed.
    record(json{{"event", "new_window"},
                {"uri", request->uri},
                {"handled", request->handled != FALSE},
                {"opened", request->new_window != nullptr || request->handled == FALSE}});
    unhold(request);
  } else if (what == "render_process_exited") {
    // From here post_message records messages but no longer delivers them, until navigate commits
    // a new document and clears the flag.
    view->renderer_gone = true;
    ProcessFailed* failed =
        make_process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED);
    const bool heard = view->events.raise("ProcessFailed", view, failed);
    record(json{{"event", "render_process_exited"}, {"handled_by", heard ? "program" : "nobody"}});
    unhold(failed);
  } else {
    fault("unknown scenario step: " + step.dump());
  }
  post_task(next_step);
}

void next_step() {
  Runner& r = runner();
  const auto& steps = scenario().steps;
  if (r.next >= steps.size()) {
    record(json{{"event", "scenario done"}});
    const HWND window = main_window();
    if (window != nullptr && IsWindow(window)) {
      fault("the scenario ended with the window still open");
      PostMessageW(window, WM_CLOSE, 0, 0);
    }
    return;
  }
  // The index moves on before the step runs, because a step may call next_step before it returns
  // and would otherwise be run again.
  run_step(steps[r.next++]);
}

// view_navigate calls this after a view's first load. A second view also gets here, and must not
// start the steps anew.
void run_scenario() {
  Runner& r = runner();
  if (r.running) {
    return;
  }
  r.running = true;
  post_task(next_step);
}

}  // namespace zyne::webview2_double
