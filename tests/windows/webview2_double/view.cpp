// The core view: navigation, injected scripts, scripts run, messages posted, events.

#include <cstdio>

#include "runtime.h"

namespace zyne::webview2_double {

// The page's document key: what the injected script of document `number` would make.
std::string document_key(int number) {
  // The number is padded to 32 hex digits: document 1 gives 25 zeros and then d0c0001. With the
  // terminator that is 33 characters.
  char key[40];
  std::snprintf(key, sizeof key, "%032x", 0xd0c0000 + number);
  return key;
}

HRESULT gone_result() {
  return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
}

void run_scenario();

// Walks both texts once and steps back only to the latest '*'. For "a*c" and "abcc" the star first
// takes nothing, then "b", then "bc", until the last "c" ends both texts. Characters other than
// '*' must be equal, case included.
bool matches(const std::string& pattern, const std::string& uri) {
  // The filters' wildcard: '*' matches any run of characters.
  std::size_t p = 0, u = 0, star = std::string::npos, mark = 0;
  while (u < uri.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = u;
    } else if (p < pattern.size() && pattern[p] == uri[u]) {
      ++p;
      ++u;
    } else if (star != std::string::npos) {
      // A mismatch after a star lets that star take one more character and tries the rest of the
      // pattern again from there. Earlier stars need no retry.
      p = star + 1;
      u = ++mark;
    } else {
      return false;
    }
  }
  // Stars left at the end match nothing, so "a*" also matches "a".
  while (p < pattern.size() && pattern[p] == '*')
    ++p;
  return p == pattern.size();
}

// Asks the program for a resource of the page, as the page's request would. `then` runs once the
// response is final (after a deferral, if the program took one).
void request_resource(View* view, const std::string& uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
                      std::function<void()> then) {
  bool filtered = false;
  for (const auto& [pattern, filter_context] : view->filters) {
    // One filter that fits both the context and the address is enough; a filter added for ALL fits
    // whatever the context.
    filtered =
        filtered ||
        ((filter_context == COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL || filter_context == context) &&
         matches(pattern, uri));
  }
  // The program never sees a request outside its filters; `then` still runs, so the caller's
  // sequence goes on.
  if (!filtered) {
    record(json{{"event", "response"}, {"uri", uri}, {"intercepted", false}});
    if (then)
      then();
    return;
  }
  ResourceRequested* args = make_resource_requested(uri, context);
  // Set before the event is raised, so it is in place whenever a deferral completes. It reads the
  // response only when called, and thus sees what the program set last.
  args->answered = [args, uri, then] {
    record_response(uri, args->response);
    if (then)
      then();
  };
  view->events.raise("WebResourceRequested", view, args);
  // No deferral after the handlers have run means the answer is final now. Otherwise nothing is
  // recorded yet, and `then` waits too.
  if (args->deferral == nullptr) {
    args->answered();
  }
  unhold(args);
}

// A navigation of the main frame, as the runtime runs one: NavigationStarting; unless cancelled,
// the document's request, the commit (SourceChanged, ContentLoading, the injected scripts run)
// and NavigationCompleted. `forced` stands for a load the program is not asked about and cannot
// stop, as the runtime's own error page.
void navigate(View* view, const std::string& uri, bool forced, std::function<void()> then) {
  // The first navigation gets id 1. The same id goes into the starting, loading and completed
  // events, so the program can pair them.
  const std::uint64_t id = ++view->navigations;
  NavigationStarting* starting = make_navigation_starting(uri, id);
  view->events.raise("NavigationStarting", view, starting);
  // Read before unhold, after which the arguments may no longer exist.
  const bool cancelled = starting->cancel != FALSE;
  unhold(starting);
  record(json{{"event", "navigation"},
              {"frame", "main"},
              {"uri", uri},
              {"cancelled", cancelled},
              {"forced", forced}});
  // A cancelled load completes as failed and leaves the source and document number as they were,
  // so the old page remains. `then` runs here as well.
  if (cancelled && !forced) {
    NavigationDone* done = make_navigation_done(id, false);
    view->events.raise("NavigationCompleted", view, done);
    unhold(done);
    if (then)
      then();
    return;
  }
  // The commit sits in the callback because the response may be final only after navigate has
  // returned.
  request_resource(view, uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT, [view, uri, id, then] {
    // The view's state changes before any event is raised, so a handler that asks for the source
    // gets the new address. Raising the document number also changes the key that @DOC@ stands
    // for.
    view->source = uri;
    view->renderer_gone = false;
    ++view->documents;
    SourceChanged* changed = make_source_changed();
    view->events.raise("SourceChanged", view, changed);
    unhold(changed);
    ContentLoading* loading = make_content_loading(id);
    view->events.raise("ContentLoading", view, loading);
    unhold(loading);
    record(json{{"event", "document"},
                {"uri", uri},
                {"number", view->documents},
                {"key", document_key(view->documents)},
                {"scripts", script_ids(view)}});
    NavigationDone* done = make_navigation_done(id, true);
    view->events.raise("NavigationCompleted", view, done);
    unhold(done);
    if (then)
      then();
  });
}

json script_ids(const View* view) {
  json ids = json::array();
  for (const auto& [id, text] : view->scripts) {
    ids.push_back(id);
  }
  return ids;
}

// Set by make_view as the last_release hook. It lets go of the program's handlers and of the hold
// on the settings that view_settings took.
void view_gone(Object* object) {
  auto* view = static_cast<View*>(object);
  view->events.release_all();
  if (view->settings != nullptr) {
    unhold(view->settings);
    view->settings = nullptr;
  }
}

HRESULT STDMETHODCALLTYPE view_settings(ICoreWebView2* self, ICoreWebView2Settings** value) {
  ENTER_USABLE(View, "get_Settings");
  log_call(o, "get_Settings");
  // Made on first request and kept, so each call hands out the same object and flags set earlier
  // persist. The hold of 1 is the view's own share, returned in view_gone.
  if (o->settings == nullptr) {
    o->settings = make_settings();
    o->settings->held_by_runtime = 1;
  }
  return hand_out(o->settings, value);
}
HRESULT STDMETHODCALLTYPE view_source(ICoreWebView2* self, LPWSTR* value) {
  ENTER_USABLE(View, "get_Source");
  return put_text(o->source, value);
}
HRESULT STDMETHODCALLTYPE view_navigate(ICoreWebView2* self, LPCWSTR uri) {
  ENTER_USABLE(View, "Navigate");
  const std::string target = utf8(uri);
  const HWND parent = o->controller->parent;
  // The script count and the window's visibility are taken at the moment of the call, which lets a
  // test check what the program had done before navigating.
  log_call(o, "Navigate",
           json{{"uri", target},
                {"scripts", o->scripts.size()},
                {"window_visible", IsWindowVisible(parent) != FALSE}});
  // Posted, so Navigate returns before NavigationStarting is raised, and a handler does not run
  // inside the program's own call.
  post_task([o, target] {
    navigate(o, target, false, [o] {
      // The scenario starts once the view's first navigation is over, even a cancelled one, since
      // navigate runs this callback on both paths.
      if (!o->loaded_once) {
        o->loaded_once = true;
        run_scenario();
      }
    });
  });
  return S_OK;
}
HRESULT STDMETHODCALLTYPE view_reload(ICoreWebView2* self) {
  ENTER_USABLE(View, "Reload");
  log_call(o, "Reload");
  // The source is read when the task runs, so a navigation that commits in between is the one
  // reloaded. The program is asked as usual, and a new document number follows.
  post_task([o] { navigate(o, o->source, false, nullptr); });
  return S_OK;
}
HRESULT STDMETHODCALLTYPE
view_add_script(ICoreWebView2* self, LPCWSTR script,
                ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) {
  ENTER_USABLE(View, "AddScriptToExecuteOnDocumentCreated");
  const std::string text = utf8(script);
  // The counter does not go down when a script is removed, so an id is never given twice in a
  // view.
  const std::string id = "script-" + std::to_string(++o->scripts_added);
  log_call(o, "AddScriptToExecuteOnDocumentCreated", json{{"script", text}, {"id", id}});
  o->scripts.emplace_back(id, text);
  // The page's secret, which only the injected script knows: the scenario's messages carry it.
  const std::string marker = "const token = '";
  const std::size_t at = text.find(marker);
  // The token is the text between the marker and the next quote: const token = 'abc' gives abc.
  // Once one is found, later scripts do not replace it.
  if (at != std::string::npos && o->token.empty()) {
    o->token =
        text.substr(at + marker.size(), text.find('\'', at + marker.size()) - at - marker.size());
  }
  // The handler is answered later, when the local id is gone, so the callback shares ownership of
  // the wide text. Copying character by character is enough because the id is plain ASCII.
  auto wide_id = std::make_shared<std::wstring>(id.begin(), id.end());
  complete_later(
      handler, S_OK, [wide_id] { return static_cast<const void*>(wide_id->c_str()); }, nullptr,
      "AddScriptToExecuteOnDocumentCreated");
  return S_OK;
}
// Documents created from now on no longer get the script; one already running keeps what it ran.
// An id the view does not know is ignored, as the runtime ignores it.
HRESULT STDMETHODCALLTYPE view_remove_script(ICoreWebView2* self, LPCWSTR id) {
  ENTER_USABLE(View, "RemoveScriptToExecuteOnDocumentCreated");
  // A null id becomes an empty string, which matches no script, as each id begins with "script-".
  const std::string wanted = id != nullptr ? utf8(id) : std::string();
  std::size_t removed = 0;
  std::erase_if(o->scripts, [&](const auto& script) {
    const bool match = script.first == wanted;
    removed += match ? 1 : 0;
    return match;
  });
  // Logged after the removal, so "scripts" lists the ids that remain.
  log_call(o, "RemoveScriptToExecuteOnDocumentCreated",
           json{{"id", wanted}, {"known", removed > 0}, {"scripts", script_ids(o)}});
  return S_OK;
}
HRESULT STDMETHODCALLTYPE view_execute_script(ICoreWebView2* self, LPCWSTR script,
                                              ICoreWebView2ExecuteScriptCompletedHandler* handler) {
  ENTER_USABLE(View, "ExecuteScript");
  // The script is not run. The log tells which document it was meant for and whether the renderer
  // was gone at that time.
  log_call(o, "ExecuteScript",
           json{{"script", utf8(script)}, {"document", o->documents}, {"gone", o->renderer_gone}});
  // The handler gets S_OK and "null", the JSON result of a script without a value, even when the
  // renderer is gone. The literal lives for the whole process, so it needs no shared owner.
  complete_later(
      handler, S_OK, [] { return static_cast<const void*>(L"null"); }, nullptr, "ExecuteScript");
  return S_OK;
}
HRESULT STDMETHODCALLTYPE view_post_json(ICoreWebView2* self, LPCWSTR text) {
  ENTER_USABLE(View, "PostWebMessageAsJson");
  // The message goes no further than the log; a scenario can wait for that line and then play the
  // page's reply.
  log_call(o, "PostWebMessageAsJson", json{{"message", utf8(text)}});
  return S_OK;
}
HRESULT STDMETHODCALLTYPE view_post_string(ICoreWebView2* self, LPCWSTR text) {
  ENTER_USABLE(View, "PostWebMessageAsString");
  log_call(o, "PostWebMessageAsString", json{{"message", utf8(text)}});
  return S_OK;
}
HRESULT STDMETHODCALLTYPE view_add_filter(ICoreWebView2* self, LPCWSTR uri,
                                          COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  ENTER_USABLE(View, "AddWebResourceRequestedFilter");
  log_call(o, "AddWebResourceRequestedFilter",
           json{{"uri", utf8(uri)}, {"context", static_cast<int>(context)}});
  // Filters are appended without a check for duplicates; request_resource asks whether any
  // matches, so a repeated one changes nothing.
  o->filters.emplace_back(utf8(uri), context);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE view_stop(ICoreWebView2* self) {
  ENTER_USABLE(View, "Stop");
  // Only logged: a navigation already posted or waiting for its response still runs on.
  log_call(o, "Stop");
  return S_OK;
}

View* make_view(Controller* controller) {
  // One table serves all views; slots not assigned below keep what make_vtbl put there.
  static const auto vtbl = [] {
    auto v = make_vtbl<ICoreWebView2Vtbl, ICoreWebView2>();
    v.get_Settings = &view_settings;
    v.get_Source = &view_source;
    v.Navigate = &view_navigate;
    v.Reload = &view_reload;
    v.Stop = &view_stop;
    v.AddScriptToExecuteOnDocumentCreated = &view_add_script;
    v.RemoveScriptToExecuteOnDocumentCreated = &view_remove_script;
    v.ExecuteScript = &view_execute_script;
    v.PostWebMessageAsJson = &view_post_json;
    v.PostWebMessageAsString = &view_post_string;
    v.AddWebResourceRequestedFilter = &view_add_filter;
    SET_EVENT(v, View, NavigationStarting);
    SET_EVENT(v, View, ContentLoading);
    SET_EVENT(v, View, SourceChanged);
    SET_EVENT(v, View, HistoryChanged);
    SET_EVENT(v, View, NavigationCompleted);
    SET_EVENT(v, View, FrameNavigationStarting);
    SET_EVENT(v, View, FrameNavigationCompleted);
    SET_EVENT(v, View, ScriptDialogOpening);
    SET_EVENT(v, View, PermissionRequested);
    SET_EVENT(v, View, ProcessFailed);
    SET_EVENT(v, View, WebMessageReceived);
    SET_EVENT(v, View, NewWindowRequested);
    SET_EVENT(v, View, DocumentTitleChanged);
    SET_EVENT(v, View, ContainsFullScreenElementChanged);
    SET_EVENT(v, View, WebResourceRequested);
    SET_EVENT(v, View, WindowCloseRequested);
    return v;
  }();
  auto* view = make<View>("ICoreWebView2", {&IID_ICoreWebView2});
  view->vtbl = &vtbl;
  view->last_release = &view_gone;
  // Set before the view is handed on, because view_navigate and main_window follow this pointer
  // without a null check.
  view->controller = controller;
  return view;
}

}  // namespace zyne::webview2_double
