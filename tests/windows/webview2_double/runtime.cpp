// A recording WebView2 runtime for tests: the loader's two exports and the runtime's objects,
// against the SDK's own WebView2.h, drawing nothing. It behaves as the SDK documents where the
// program could depend on it: completion handlers run later from the window thread's message
// loop, every handler on that thread, references are counted. The page is a scenario (JSON
// lines, the file ZYNE_WEBVIEW2_SCENARIO names) that runs once the entry page has loaded; see
// README.md beside this file for its steps.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "com_object.h"
#include "recorder.h"

namespace zyne::webview2_double {

using nlohmann::json;

// --- Interface names for the log ----------------------------------------------------------------

std::string iid_text(REFIID iid) {
  // The rows point at the SDK's id constants and are searched from the top. The settings,
  // controller and environment interfaces that the make functions below can offer all have a row.
  // An id without one, IUnknown's for instance, is logged as its GUID.
  static const std::pair<const IID*, const char*> kNames[] = {
      {&IID_ICoreWebView2Environment, "ICoreWebView2Environment"},
      {&IID_ICoreWebView2Environment2, "ICoreWebView2Environment2"},
      {&IID_ICoreWebView2Environment3, "ICoreWebView2Environment3"},
      {&IID_ICoreWebView2Environment4, "ICoreWebView2Environment4"},
      {&IID_ICoreWebView2Environment5, "ICoreWebView2Environment5"},
      {&IID_ICoreWebView2Environment6, "ICoreWebView2Environment6"},
      {&IID_ICoreWebView2Controller, "ICoreWebView2Controller"},
      {&IID_ICoreWebView2Controller2, "ICoreWebView2Controller2"},
      {&IID_ICoreWebView2Controller3, "ICoreWebView2Controller3"},
      {&IID_ICoreWebView2Controller4, "ICoreWebView2Controller4"},
      {&IID_ICoreWebView2, "ICoreWebView2"},
      {&IID_ICoreWebView2_2, "ICoreWebView2_2"},
      {&IID_ICoreWebView2_3, "ICoreWebView2_3"},
      {&IID_ICoreWebView2Settings, "ICoreWebView2Settings"},
      {&IID_ICoreWebView2Settings2, "ICoreWebView2Settings2"},
      {&IID_ICoreWebView2Settings3, "ICoreWebView2Settings3"},
      {&IID_ICoreWebView2Settings4, "ICoreWebView2Settings4"},
      {&IID_ICoreWebView2Settings5, "ICoreWebView2Settings5"},
      {&IID_ICoreWebView2Settings6, "ICoreWebView2Settings6"},
      {&IID_ICoreWebView2Settings7, "ICoreWebView2Settings7"},
      {&IID_ICoreWebView2Settings8, "ICoreWebView2Settings8"},
      {&IID_ICoreWebView2Settings9, "ICoreWebView2Settings9"},
      {&IID_ICoreWebView2ProcessFailedEventArgs, "ICoreWebView2ProcessFailedEventArgs"},
      {&IID_ICoreWebView2ProcessFailedEventArgs2, "ICoreWebView2ProcessFailedEventArgs2"},
  };
  for (const auto& [known, name] : kNames) {
    if (IsEqualIID(iid, *known)) {
      return name;
    }
  }
  // Room for the 38 characters of a braced GUID and its terminator; the size argument counts
  // characters.
  wchar_t text[64];
  StringFromGUID2(iid, text, 64);
  return utf8(text);
}

namespace {

// --- What the runtime offers ---------------------------------------------------------------------

struct Config {
  // The defaults describe a runtime that works and offers its newest interfaces, so a run without
  // a scenario file succeeds. A config line changes only the members it names.
  HRESULT browser_version = S_OK;  // GetAvailableCoreWebView2BrowserVersionString
  HRESULT create_call = S_OK;      // CreateCoreWebView2EnvironmentWithOptions itself
  HRESULT environment = S_OK;      // its completion handler
  HRESULT controller = S_OK;       // CreateCoreWebView2Controller's completion handler
  // The three versions count interfaces from the oldest on. With settings_version 3 a query for
  // Settings3 succeeds and one for Settings4 answers E_NOINTERFACE. The make functions clamp the
  // value, so 0 still offers the first interface.
  int settings_version = 9;        // the newest ICoreWebView2SettingsN offered
  int controller_version = 4;      // the newest ICoreWebView2ControllerN offered
  int environment_version = 5;     // the newest ICoreWebView2EnvironmentN offered
};

// A string is read as hexadecimal, with or without 0x, and a number is taken as it stands.
// "0x80004005" and -2147467259 therefore give the same failure. The string goes through unsigned
// long because codes with the top bit set do not fit a signed long.
HRESULT hresult(const json& value) {
  return value.is_string() ? static_cast<HRESULT>(std::stoul(value.get<std::string>(), nullptr, 16))
                           : static_cast<HRESULT>(value.get<long>());
}

std::wstring environment_text(const wchar_t* name) {
  wchar_t buffer[1024];
  const DWORD length = GetEnvironmentVariableW(name, buffer, 1024);
  // A result of 1024 or more is the size the value would have needed, not a length in the buffer,
  // so such a value counts as unset.
  return length > 0 && length < 1024 ? std::wstring(buffer, length) : std::wstring();
}

struct Scenario {
  // The configuration and the steps are kept apart, so a config line may stand anywhere in the
  // file: the whole file is read before either is used.
  Config config;
  std::vector<json> steps;
};

Scenario& scenario() {
  // The file is read once, at the first call, and the result is kept for the life of the process.
  // That lets next_step and the make functions hold references into it. Without a file the
  // defaults apply and there are no steps.
  static Scenario* const instance = [] {
    auto* loaded = new Scenario;
    const std::wstring path = environment_text(L"ZYNE_WEBVIEW2_SCENARIO");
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
      if (text.empty() || text[0] == '#') {
        continue;
      }
      // Parsing without exceptions yields a discarded value for bad text, so one broken line costs
      // a fault in the log and the lines after it are still read.
      json line = json::parse(text, nullptr, false);
      if (line.is_discarded()) {
        fault("a scenario line is not JSON: " + text);
        continue;
      }
      if (line.contains("config")) {
        // Each member present replaces the value so far, so with several config lines the last one
        // to name a member wins.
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

std::string hex(HRESULT value) {
  // "0x", eight digits and the terminator take 11 characters. The cast to unsigned long prints a
  // failure such as E_FAIL as 0x80004005 instead of a negative number.
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(value));
  return text;
}

// --- Handlers of the program
// ----------------------------------------------------------------------

// Every event handler of WebView2 is Invoke(sender, args); every completion handler
// Invoke(result, value). Both only through pointers, so one C form serves each.
struct EventHandlerVtbl {
  // The slots must stay in this order: the three of IUnknown, then Invoke. They are called by
  // position in the vtable that the program's own compiler laid out.
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(void*, REFIID, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(void*);
  ULONG(STDMETHODCALLTYPE* Release)(void*);
  HRESULT(STDMETHODCALLTYPE* Invoke)(void*, void*, void*);
};
// Differs from the event form only in Invoke, which takes the result by value and then the value
// pointer. AddRef and Release sit in the same slots in both forms.
struct CompletedHandlerVtbl {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(void*, REFIID, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(void*);
  ULONG(STDMETHODCALLTYPE* Release)(void*);
  HRESULT(STDMETHODCALLTYPE* Invoke)(void*, HRESULT, const void*);
};
// A COM object starts with the pointer to its vtable, and that is all the runtime needs to know of
// the program's handler classes.
struct ProgramObject {
  const void* vtbl;
};

// Used for completion handlers as well as event handlers: the cast to EventHandlerVtbl holds for
// both because only the Invoke slot differs.
void add_ref_program(void* handler) {
  static_cast<const EventHandlerVtbl*>(static_cast<ProgramObject*>(handler)->vtbl)->AddRef(handler);
}
void release_program(void* handler) {
  static_cast<const EventHandlerVtbl*>(static_cast<ProgramObject*>(handler)->vtbl)
      ->Release(handler);
}

// Calls a completion handler later, from the message loop, and lets go of it then.
void complete_later(void* handler, HRESULT result, std::function<const void*()> value,
                    std::function<void()> after, const char* what) {
  // Without a handler nothing is posted, and neither `value` nor `after` is called.
  if (handler == nullptr) {
    return;
  }
  // Taken now, not when the task runs, because the program may drop its own reference as soon as
  // the starting call returns. The matching release is the last act of the task.
  add_ref_program(handler);
  // Everything is captured by copy, since the caller's frame is gone when the task runs.
  post_task([=] {
    // The value is asked for at delivery, and whatever owns it, such as a shared string or a
    // creator's reference, is kept by the captured functions until Invoke has returned.
    const void* argument = value ? value() : nullptr;
    // Recorded before Invoke, so that in the log the completion stands above the calls the handler
    // makes in response.
    record(json{{"event", std::string(what) + " completed"}, {"result", hex(result)}});
    static_cast<const CompletedHandlerVtbl*>(static_cast<ProgramObject*>(handler)->vtbl)
        ->Invoke(handler, result, argument);
    if (after) {
      // Comes after Invoke, because it usually drops the creator's reference: by then the handler
      // has had its chance to take one of its own.
      after();
    }
    release_program(handler);
  });
}

// The handlers registered for the events of one object.
struct Events {
  // Event name to pairs of token and handler, in order of registration. Each pair owns one
  // reference on its handler, taken in add and given back in remove or release_all.
  std::map<std::string, std::vector<std::pair<std::int64_t, void*>>> handlers;
  // One counter serves all events of the object, so a token is unique within it. Starting at 1
  // leaves a zeroed token matching nothing.
  std::int64_t next_token = 1;

  HRESULT add(Object* owner, const char* name, void* handler, EventRegistrationToken* token) {
    if (!enter(owner, (std::string("add_") + name).c_str())) {
      return E_UNEXPECTED;
    }
    // Logged before the arguments are checked, so a refused registration also shows in the log.
    log_call(owner, (std::string("add_") + name).c_str());
    if (handler == nullptr || token == nullptr) {
      return E_POINTER;
    }
    // The reference is taken only once both pointers are known to be present; a refused call
    // leaves no reference behind.
    add_ref_program(handler);
    token->value = next_token++;
    handlers[name].emplace_back(token->value, handler);
    return S_OK;
  }
  HRESULT remove(Object* owner, const char* name, EventRegistrationToken token) {
    if (!enter(owner, (std::string("remove_") + name).c_str())) {
      return E_UNEXPECTED;
    }
    log_call(owner, (std::string("remove_") + name).c_str());
    auto& list = handlers[name];
    // An unknown token, or one already removed, changes nothing and still answers S_OK. The loop
    // ends right after erase, which has made the iterator invalid.
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (it->first == token.value) {
        release_program(it->second);
        list.erase(it);
        break;
      }
    }
    return S_OK;
  }
  // Raises the event on every handler registered for it now. False when there is none.
  bool raise(const char* name, void* sender, Object* args) {
    // Iterating over a copy also means that a handler added during the raise is first called at
    // the next one.
    const auto list = handlers[name];  // a handler may remove itself
    if (args != nullptr) {
      // Holds the arguments for the whole raise, so they outlive each handler whatever references
      // the program takes and gives back on them.
      hold(args);
    }
    for (const auto& [token, handler] : list) {
      // Covers this one call: a handler that removes itself loses the list's reference while its
      // Invoke is still running.
      add_ref_program(handler);
      static_cast<const EventHandlerVtbl*>(static_cast<ProgramObject*>(handler)->vtbl)
          ->Invoke(handler, sender, args);
      release_program(handler);
    }
    if (args != nullptr) {
      unhold(args);
    }
    // Judged by the copy, so a handler that removed itself while being called still counts as
    // having heard the event.
    return !list.empty();
  }
  void release_all() {
    // The lists are emptied as they are released, so a second call releases nothing twice. That
    // matters for a view, which is cleared both when its controller closes and at its own last
    // release.
    for (auto& [name, list] : handlers) {
      for (const auto& entry : list) {
        release_program(entry.second);
      }
      list.clear();
    }
  }
};

template <typename T>
T* make(const char* kind, std::vector<const IID*> interfaces) {
  // The new object carries the creator's reference, which the caller must either drop with unhold
  // or turn into the program's by setting held_by_runtime to 0. track enters it in the list for
  // the exit check. The vtable is left to the make function, which sets it before the object goes
  // anywhere.
  T* object = new T;
  object->kind = kind;
  object->interfaces = std::move(interfaces);
  track(object);
  return object;
}

// Gives the program a reference of its own through an out parameter.
template <typename Interface, typename T>
HRESULT hand_out(T* object, Interface** out) {
  if (out == nullptr) {
    return E_POINTER;
  }
  // Only the total is raised, not held_by_runtime, so the new reference counts as the program's
  // and is reported at exit unless it is released.
  ++object->references;
  *out = reinterpret_cast<Interface*>(object);
  return S_OK;
}

HRESULT put_text(const std::string& text, LPWSTR* out) {
  // Each successful call makes a fresh copy with co_task_text, which the program frees; the
  // object's own text is never handed out.
  if (out == nullptr) {
    return E_POINTER;
  }
  *out = co_task_text(wide(text));
  return S_OK;
}

// --- Small objects: deferral, event arguments ---------------------------------------------------

struct Deferral : Object {
  // What Complete sets off. For a resource request it finishes the response and lets go of the
  // event arguments.
  std::function<void()> completed;
  bool done = false;
};

HRESULT STDMETHODCALLTYPE deferral_complete(ICoreWebView2Deferral* self) {
  auto* d = reinterpret_cast<Deferral*>(self);
  if (!enter(d, "Complete"))
    return E_UNEXPECTED;
  log_call(d, "Complete");
  // A second Complete would queue the completion again and let go of the arguments twice, so it is
  // reported and refused.
  if (d->done) {
    fault("a deferral completed twice");
    return E_UNEXPECTED;
  }
  d->done = true;
  if (d->completed) {
    // Posted instead of run, so the response is never finished inside the program's own call to
    // Complete.
    post_task(d->completed);
  }
  return S_OK;
}

Deferral* make_deferral(std::function<void()> completed) {
  // The vtable is built at the first call and shared by every object of the type. Only the methods
  // the double models are assigned; the other slots keep what make_vtbl put there. The make
  // functions below follow the same pattern.
  static const auto vtbl = [] {
    auto v = make_vtbl<ICoreWebView2DeferralVtbl, ICoreWebView2Deferral>();
    v.Complete = &deferral_complete;
    return v;
  }();
  auto* d = make<Deferral>("ICoreWebView2Deferral", {&IID_ICoreWebView2Deferral});
  d->vtbl = &vtbl;
  d->completed = std::move(completed);
  return d;
}

// Arguments of a navigation, main frame or child frame.
struct NavigationStarting : Object {
  std::string uri;
  // The same number is given to the ContentLoading and NavigationCompleted arguments of this
  // navigation, so the program can match them.
  std::uint64_t id = 0;
  // Written by the program through put_Cancel and read back once all handlers have returned.
  BOOL cancel = FALSE;
};

// Declares `o`, so it can stand only once in a function and must come first. It returns
// E_UNEXPECTED when enter refuses the object. The caller supplies the closing semicolon.
#define ENTER(Type, name)                  \
  auto* o = reinterpret_cast<Type*>(self); \
  if (!enter(o, name))                     \
  return E_UNEXPECTED

HRESULT STDMETHODCALLTYPE nav_get_uri(ICoreWebView2NavigationStartingEventArgs* self, LPWSTR* uri) {
  // Plain getters are checked by enter but not logged; of the methods on these arguments only
  // put_Cancel, which changes the outcome, leaves a call line.
  ENTER(NavigationStarting, "get_Uri");
  return put_text(o->uri, uri);
}
HRESULT STDMETHODCALLTYPE nav_false(ICoreWebView2NavigationStartingEventArgs* self, BOOL* value) {
  // Serves get_IsRedirected too, so a fault from either getter names get_IsUserInitiated.
  ENTER(NavigationStarting, "get_IsUserInitiated");
  *value = FALSE;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE nav_get_cancel(ICoreWebView2NavigationStartingEventArgs* self,
                                         BOOL* value) {
  ENTER(NavigationStarting, "get_Cancel");
  *value = o->cancel;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE nav_put_cancel(ICoreWebView2NavigationStartingEventArgs* self,
                                         BOOL value) {
  ENTER(NavigationStarting, "put_Cancel");
  log_call(o, "put_Cancel", json{{"cancel", value != FALSE}});
  // All handlers of one raise share these arguments, so the last value written decides.
  o->cancel = value;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE nav_get_id(ICoreWebView2NavigationStartingEventArgs* self,
                                     UINT64* value) {
  ENTER(NavigationStarting, "get_NavigationId");
  *value = o->id;
  return S_OK;
}

NavigationStarting* make_navigation_starting(const std::string& uri, std::uint64_t id) {
  // Used for the main frame and for child frames; the arguments look the same, and only the event
  // they are raised with tells the two apart.
  static const auto vtbl = [] {
    auto v = make_vtbl<ICoreWebView2NavigationStartingEventArgsVtbl,
                       ICoreWebView2NavigationStartingEventArgs>();
    v.get_Uri = &nav_get_uri;
    v.get_IsUserInitiated = &nav_false;
    v.get_IsRedirected = &nav_false;
    v.get_Cancel = &nav_get_cancel;
    v.put_Cancel = &nav_put_cancel;
    v.get_NavigationId = &nav_get_id;
    return v;
  }();
  auto* a = make<NavigationStarting>("ICoreWebView2NavigationStartingEventArgs",
                                     {&IID_ICoreWebView2NavigationStartingEventArgs});
  a->vtbl = &vtbl;
  a->uri = uri;
  a->id = id;
  return a;
}

struct NavigationDone : Object {
  std::uint64_t id = 0;
  BOOL success = TRUE;
  // Stays UNKNOWN for a navigation that succeeded, because there is no error to name.
  COREWEBVIEW2_WEB_ERROR_STATUS status = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
};

HRESULT STDMETHODCALLTYPE done_success(ICoreWebView2NavigationCompletedEventArgs* self,
                                       BOOL* value) {
  ENTER(NavigationDone, "get_IsSuccess");
  *value = o->success;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE done_status(ICoreWebView2NavigationCompletedEventArgs* self,
                                      COREWEBVIEW2_WEB_ERROR_STATUS* value) {
  ENTER(NavigationDone, "get_WebErrorStatus");
  *value = o->status;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE done_id(ICoreWebView2NavigationCompletedEventArgs* self, UINT64* value) {
  ENTER(NavigationDone, "get_NavigationId");
  *value = o->id;
  return S_OK;
}

NavigationDone* make_navigation_done(std::uint64_t id, bool success) {
  static const auto vtbl = [] {
    auto v = make_vtbl<ICoreWebView2NavigationCompletedEventArgsVtbl,
                       ICoreWebView2NavigationCompletedEventArgs>();
    v.get_IsSuccess = &done_success;
    v.get_WebErrorStatus = &done_status;
    v.get_NavigationId = &done_id;
    return v;
  }();
  auto* a = make<NavigationDone>("ICoreWebView2NavigationCompletedEventArgs",
                                 {&IID_ICoreWebView2NavigationCompletedEventArgs});
  a->vtbl = &vtbl;
  a->id = id;
  a->success = success ? TRUE : FALSE;
  // The one failure navigate reports is a cancelled navigation, hence OPERATION_CANCELED.
  a->status = success ? COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN
                      : COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED;
  return a;
}

struct ContentLoading : Object {
  std::uint64_t id = 0;
};
HRESULT STDMETHODCALLTYPE loading_error_page(ICoreWebView2ContentLoadingEventArgs* self,
                                             BOOL* value) {
  // Answers FALSE for every document, also for a forced load that stands in for an error page.
  ENTER(ContentLoading, "get_IsErrorPage");
  *value = FALSE;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE loading_id(ICoreWebView2ContentLoadingEventArgs* self, UINT64* value) {
  ENTER(ContentLoading, "get_NavigationId");
  *value = o->id;
  return S_OK;
}
ContentLoading* make_content_loading(std::uint64_t id) {
  static const auto vtbl = [] {
    auto v =
        make_vtbl<ICoreWebView2ContentLoadingEventArgsVtbl, ICoreWebView2ContentLoadingEventArgs>();
    v.get_IsErrorPage = &loading_error_page;
    v.get_NavigationId = &loading_id;
    return v;
  }();
  auto* a = make<ContentLoading>("ICoreWebView2ContentLoadingEventArgs",
                                 {&IID_ICoreWebView2ContentLoadingEventArgs});
  a->vtbl = &vtbl;
  a->id = id;
  return a;
}

struct SourceChanged : Object {};
HRESULT STDMETHODCALLTYPE source_new_document(ICoreWebView2SourceChangedEventArgs* self,
                                              BOOL* value) {
  // TRUE is the only answer needed: SourceChanged is raised only where navigate commits a new
  // document.
  ENTER(SourceChanged, "get_IsNewDocument");
  *value = TRUE;
  return S_OK;
}
SourceChanged* make_source_changed() {
  static const auto vtbl = [] {
    auto v =
        make_vtbl<ICoreWebView2SourceChangedEventArgsVtbl, ICoreWebView2SourceChangedEventArgs>();
    v.get_IsNewDocument = &source_new_document;
    return v;
  }();
  auto* a = make<SourceChanged>("ICoreWebView2SourceChangedEventArgs",
                                {&IID_ICoreWebView2SourceChangedEventArgs});
  a->vtbl = &vtbl;
  return a;
}

struct WebMessage : Object {
  // post_message fills these three before the event is raised. A posted text such as ping has
  // as_string ping and as_json "ping" with its quotes; a posted object has as_json only.
  std::string source;
  std::string as_json;
  std::optional<std::string> as_string;
};
HRESULT STDMETHODCALLTYPE message_source(ICoreWebView2WebMessageReceivedEventArgs* self,
                                         LPWSTR* value) {
  ENTER(WebMessage, "get_Source");
  return put_text(o->source, value);
}
HRESULT STDMETHODCALLTYPE message_json(ICoreWebView2WebMessageReceivedEventArgs* self,
                                       LPWSTR* value) {
  ENTER(WebMessage, "get_WebMessageAsJson");
  return put_text(o->as_json, value);
}
HRESULT STDMETHODCALLTYPE message_string(ICoreWebView2WebMessageReceivedEventArgs* self,
                                         LPWSTR* value) {
  ENTER(WebMessage, "TryGetWebMessageAsString");
  // An empty optional, not an empty string, marks a message that was no string, so an empty posted
  // string is still answered with S_OK.
  if (!o->as_string) {
    *value = nullptr;
    return E_INVALIDARG;  // the page posted something other than a string
  }
  return put_text(*o->as_string, value);
}
WebMessage* make_web_message() {
  static const auto vtbl = [] {
    auto v = make_vtbl<ICoreWebView2WebMessageReceivedEventArgsVtbl,
                       ICoreWebView2WebMessageReceivedEventArgs>();
    v.get_Source = &message_source;
    v.get_WebMessageAsJson = &message_json;
    v.TryGetWebMessageAsString = &message_string;
    return v;
  }();
  auto* a = make<WebMessage>("ICoreWebView2WebMessageReceivedEventArgs",
                             {&IID_ICoreWebView2WebMessageReceivedEventArgs});
  a->vtbl = &vtbl;
  return a;
}

struct NewWindow : Object {
  std::string uri;
  // Left FALSE, the runtime would open a window of its own, which the new_window step logs as
  // opened.
  BOOL handled = FALSE;
  // Only compared with null afterwards and never called through, so no reference is taken on it.
  void* new_window = nullptr;
  Deferral* deferral = nullptr;
};
HRESULT STDMETHODCALLTYPE new_window_uri(ICoreWebView2NewWindowRequestedEventArgs* self,
                                         LPWSTR* value) {
  ENTER(NewWindow, "get_Uri");
  return put_text(o->uri, value);
}
HRESULT STDMETHODCALLTYPE new_window_put(ICoreWebView2NewWindowRequestedEventArgs* self,
                                         ICoreWebView2* value) {
  ENTER(NewWindow, "put_NewWindow");
  log_call(o, "put_NewWindow", json{{"set", value != nullptr}});
  o->new_window = value;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE new_window_put_handled(ICoreWebView2NewWindowRequestedEventArgs* self,
                                                 BOOL value) {
  ENTER(NewWindow, "put_Handled");
  log_call(o, "put_Handled", json{{"handled", value != FALSE}});
  o->handled = value;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE new_window_get_handled(ICoreWebView2NewWindowRequestedEventArgs* self,
                                                 BOOL* value) {
  ENTER(NewWindow, "get_Handled");
  *value = o->handled;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE new_window_user(ICoreWebView2NewWindowRequestedEventArgs* self,
                                          BOOL* value) {
  // Always TRUE, so to the program each new window looks as if a click had asked for it.
  ENTER(NewWindow, "get_IsUserInitiated");
  *value = TRUE;
  return S_OK;
}
NewWindow* make_new_window(const std::string& uri) {
  static const auto vtbl = [] {
    auto v = make_vtbl<ICoreWebView2NewWindowRequestedEventArgsVtbl,
                       ICoreWebView2NewWindowRequestedEventArgs>();
    v.get_Uri = &new_window_uri;
    v.put_NewWindow = &new_window_put;
    v.put_Handled = &new_window_put_handled;
    v.get_Handled = &new_window_get_handled;
    v.get_IsUserInitiated = &new_window_user;
    return v;
  }();
  auto* a = make<NewWindow>("ICoreWebView2NewWindowRequestedEventArgs",
                            {&IID_ICoreWebView2NewWindowRequestedEventArgs});
  a->vtbl = &vtbl;
  a->uri = uri;
  return a;
}

struct ProcessFailed : Object {
  // The step that raises the event picks the kind, and it tells the program whether the page's
  // renderer or the whole browser process has ended.
  COREWEBVIEW2_PROCESS_FAILED_KIND failure = COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED;
};
HRESULT STDMETHODCALLTYPE failed_kind(ICoreWebView2ProcessFailedEventArgs2* self,
                                      COREWEBVIEW2_PROCESS_FAILED_KIND* value) {
  ENTER(ProcessFailed, "get_ProcessFailedKind");
  *value = o->failure;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE failed_reason(ICoreWebView2ProcessFailedEventArgs2* self,
                                        COREWEBVIEW2_PROCESS_FAILED_REASON* value) {
  // The same reason for either kind; a scenario cannot choose it.
  ENTER(ProcessFailed, "get_Reason");
  *value = COREWEBVIEW2_PROCESS_FAILED_REASON_CRASHED;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE failed_exit_code(ICoreWebView2ProcessFailedEventArgs2* self, int* value) {
  // The fixed value is 0xC0000005 read as a signed 32-bit number.
  ENTER(ProcessFailed, "get_ExitCode");
  *value = -1073741819;  // an access violation
  return S_OK;
}
HRESULT STDMETHODCALLTYPE failed_description(ICoreWebView2ProcessFailedEventArgs2* self,
                                             LPWSTR* value) {
  ENTER(ProcessFailed, "get_ProcessDescription");
  return put_text("", value);
}
ProcessFailed* make_process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND kind) {
  // The vtable is that of the newer interface, which begins with the slots of the older one. One
  // pointer therefore serves both ids offered below, and get_Reason is reached after a query for
  // the second.
  static const auto vtbl = [] {
    auto v =
        make_vtbl<ICoreWebView2ProcessFailedEventArgs2Vtbl, ICoreWebView2ProcessFailedEventArgs2>();
    v.get_ProcessFailedKind = &failed_kind;
    v.get_Reason = &failed_reason;
    v.get_ExitCode = &failed_exit_code;
    v.get_ProcessDescription = &failed_description;
    return v;
  }();
  auto* a = make<ProcessFailed>(
      "ICoreWebView2ProcessFailedEventArgs",
      {&IID_ICoreWebView2ProcessFailedEventArgs, &IID_ICoreWebView2ProcessFailedEventArgs2});
  a->vtbl = &vtbl;
  a->failure = kind;
  return a;
}

struct BrowserExited : Object {};
HRESULT STDMETHODCALLTYPE exited_kind(ICoreWebView2BrowserProcessExitedEventArgs* self,
                                      COREWEBVIEW2_BROWSER_PROCESS_EXIT_KIND* value) {
  // Always the failed kind, since the only step that raises this event stands for a browser
  // process that died, not one that closed normally.
  ENTER(BrowserExited, "get_BrowserProcessExitKind");
  *value = COREWEBVIEW2_BROWSER_PROCESS_EXIT_KIND_FAILED;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE exited_pid(ICoreWebView2BrowserProcessExitedEventArgs* self,
                                     UINT32* value) {
  ENTER(BrowserExited, "get_BrowserProcessId");
  *value = 4242;
  return S_OK;
}
BrowserExited* make_browser_exited() {
  static const auto vtbl = [] {
    auto v = make_vtbl<ICoreWebView2BrowserProcessExitedEventArgsVtbl,
                       ICoreWebView2BrowserProcessExitedEventArgs>();
    v.get_BrowserProcessExitKind = &exited_kind;
    v.get_BrowserProcessId = &exited_pid;
    return v;
  }();
  auto* a = make<BrowserExited>("ICoreWebView2BrowserProcessExitedEventArgs",
                                {&IID_ICoreWebView2BrowserProcessExitedEventArgs});
  a->vtbl = &vtbl;
  return a;
}

// --- Web resources ------------------------------------------------------------------------------

struct Request : Object {
  std::string uri;
  // make_request leaves this as it is, so each request reaches the program as a GET, and
  // get_Content has no body to give.
  std::string method = "GET";
};
HRESULT STDMETHODCALLTYPE request_uri(ICoreWebView2WebResourceRequest* self, LPWSTR* value) {
  ENTER(Request, "get_Uri");
  return put_text(o->uri, value);
}
HRESULT STDMETHODCALLTYPE request_method(ICoreWebView2WebResourceRequest* self, LPWSTR* value) {
  ENTER(Request, "get_Method");
  return put_text(o->method, value);
}
HRESULT STDMETHODCALLTYPE request_content(ICoreWebView2WebResourceRequest* self, IStream** value) {
  ENTER(Request, "get_Content");
  *value = nullptr;
  return S_OK;
}
Request* make_request(const std::string& uri) {
  // The request is created together with its event arguments, which own its first reference and
  // drop it in resource_requested_gone.
  static const auto vtbl = [] {
    auto v = make_vtbl<ICoreWebView2WebResourceRequestVtbl, ICoreWebView2WebResourceRequest>();
    v.get_Uri = &request_uri;
    v.get_Method = &request_method;
    v.get_Content = &request_content;
    return v;
  }();
  auto* r =
      make<Request>("ICoreWebView2WebResourceRequest", {&IID_ICoreWebView2WebResourceRequest});
  r->vtbl = &vtbl;
  r->uri = uri;
  return r;
}

struct Response : Object {
  // One reference on the program's stream, taken in make_response and given back in response_gone.
  IStream* content = nullptr;
  int status = 0;
  std::string reason;
  std::string headers;
};
// Called by drop_reference when the last reference is gone. The pointer is cleared because the
// Response itself stays in memory for the exit check.
void response_gone(Object* object) {
  auto* r = static_cast<Response*>(object);
  if (r->content != nullptr) {
    r->content->lpVtbl->Release(r->content);
    r->content = nullptr;
  }
}
HRESULT STDMETHODCALLTYPE response_status(ICoreWebView2WebResourceResponse* self, int* value) {
  ENTER(Response, "get_StatusCode");
  *value = o->status;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE response_content(ICoreWebView2WebResourceResponse* self,
                                           IStream** value) {
  ENTER(Response, "get_Content");
  *value = o->content;
  // The caller receives a reference of its own, as COM requires of an out parameter, and must
  // release it.
  if (o->content != nullptr) {
    o->content->lpVtbl->AddRef(o->content);
  }
  return S_OK;
}
Response* make_response(IStream* content, int status, const std::string& reason,
                        const std::string& headers) {
  static const auto vtbl = [] {
    // The reason and headers have no getters here; they are kept for record_response, which writes
    // them to the log.
    auto v = make_vtbl<ICoreWebView2WebResourceResponseVtbl, ICoreWebView2WebResourceResponse>();
    v.get_StatusCode = &response_status;
    v.get_Content = &response_content;
    return v;
  }();
  auto* r =
      make<Response>("ICoreWebView2WebResourceResponse", {&IID_ICoreWebView2WebResourceResponse});
  r->vtbl = &vtbl;
  r->last_release = &response_gone;
  r->content = content;
  // The response needs its own reference, because the program may release the stream as soon as
  // CreateWebResourceResponse returns, long before the bytes are read.
  if (content != nullptr) {
    content->lpVtbl->AddRef(content);
  }
  r->status = status;
  r->reason = reason;
  r->headers = headers;
  return r;
}

struct ResourceRequested : Object {
  // Owned through the creator's reference from make_request. The response below is held from
  // put_Response until it is replaced or these arguments end.
  Request* request = nullptr;
  Response* response = nullptr;
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT context = COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT;
  // Not null once the program has asked for a deferral, which tells request_resource to leave the
  // answer to it.
  Deferral* deferral = nullptr;
  std::function<void()> answered;  // once the response is final
};
// Drops what the arguments held. A response the program still references lives on; one it has
// already released ends here and gives up its stream.
void resource_requested_gone(Object* object) {
  auto* a = static_cast<ResourceRequested*>(object);
  unhold(a->request);
  if (a->response != nullptr) {
    unhold(a->response);
  }
}
HRESULT STDMETHODCALLTYPE requested_request(ICoreWebView2WebResourceRequestedEventArgs* self,
                                            ICoreWebView2WebResourceRequest** value) {
  ENTER(ResourceRequested, "get_Request");
  return hand_out(o->request, value);
}
HRESULT STDMETHODCALLTYPE requested_get_response(ICoreWebView2WebResourceRequestedEventArgs* self,
                                                 ICoreWebView2WebResourceResponse** value) {
  ENTER(ResourceRequested, "get_Response");
  if (o->response == nullptr) {
    *value = nullptr;
    return S_OK;
  }
  return hand_out(o->response, value);
}
HRESULT STDMETHODCALLTYPE requested_put_response(ICoreWebView2WebResourceRequestedEventArgs* self,
                                                 ICoreWebView2WebResourceResponse* value) {
  ENTER(ResourceRequested, "put_Response");
  log_call(o, "put_Response");
  auto* response = reinterpret_cast<Response*>(value);
  // The new response is held before the old one is let go, so that putting the same one twice
  // works. If the arguments have its only reference, the count goes from 1 to 2 and back to 1; the
  // other order would reach 0 and release the stream.
  if (response != nullptr) {
    hold(response);
  }
  if (o->response != nullptr) {
    unhold(o->response);
  }
  o->response = response;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE requested_deferral(ICoreWebView2WebResourceRequestedEventArgs* self,
                                             ICoreWebView2Deferral** value) {
  ENTER(ResourceRequested, "GetDeferral");
  log_call(o, "GetDeferral");
  // Only the first call creates a deferral; later calls hand out the same one with one more
  // reference, so a single Complete finishes the request.
  if (o->deferral == nullptr) {
    // request_resource drops its own hold when the raise is over, so this one keeps the arguments
    // and their response until the deferral has completed.
    hold(o);
    o->deferral = make_deferral([o] {
      // Must come before unhold, since it reads the response from these arguments.
      o->answered();
      unhold(o);
    });
    o->deferral->held_by_runtime = 0;                                // the program's from the start
    *value = reinterpret_cast<ICoreWebView2Deferral*>(o->deferral);  // the creator's reference
    return S_OK;
  }
  return hand_out(o->deferral, value);
}
HRESULT STDMETHODCALLTYPE requested_context(ICoreWebView2WebResourceRequestedEventArgs* self,
                                            COREWEBVIEW2_WEB_RESOURCE_CONTEXT* value) {
  ENTER(ResourceRequested, "get_ResourceContext");
  *value = o->context;
  return S_OK;
}
ResourceRequested* make_resource_requested(const std::string& uri,
                                           COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  static const auto vtbl = [] {
    auto v = make_vtbl<ICoreWebView2WebResourceRequestedEventArgsVtbl,
                       ICoreWebView2WebResourceRequestedEventArgs>();
    v.get_Request = &requested_request;
    v.get_Response = &requested_get_response;
    v.put_Response = &requested_put_response;
    v.GetDeferral = &requested_deferral;
    v.get_ResourceContext = &requested_context;
    return v;
  }();
  auto* a = make<ResourceRequested>("ICoreWebView2WebResourceRequestedEventArgs",
                                    {&IID_ICoreWebView2WebResourceRequestedEventArgs});
  a->vtbl = &vtbl;
  // `answered` is still empty here. request_resource sets it before raising the event, so a
  // deferral taken by a handler finds it in place.
  a->last_release = &resource_requested_gone;
  a->request = make_request(uri);  // the event's own
  a->context = context;
  return a;
}

// The response as the page would get it: a log line, and its bytes in a file of their own.
void record_response(const std::string& uri, Response* response) {
  json line{{"event", "response"}, {"uri", uri}};
  // The program put no response: the status is logged as null and no body file is written.
  if (response == nullptr) {
    line["status"] = nullptr;
    record(std::move(line));
    return;
  }
  line["status"] = response->status;
  line["reason"] = response->reason;
  line["headers"] = response->headers;
  std::string body;
  if (IStream* stream = response->content) {
    LARGE_INTEGER start{};
    // The program may have left the stream at its end after writing to it, so reading starts from
    // the beginning again.
    stream->lpVtbl->Seek(stream, start, STREAM_SEEK_SET, nullptr);
    char buffer[65536];
    ULONG read = 0;
    // Read answers success at the end of the stream too, so the loop also stops when no bytes
    // arrive. A body of 100000 bytes takes a read of 65536 and one of 34464, if the stream fills
    // the buffer.
    while (SUCCEEDED(stream->lpVtbl->Read(stream, buffer, sizeof buffer, &read)) && read > 0) {
      body.append(buffer, read);
    }
  }
  // Counts the bodies of the whole run from 1, in the order in which responses become final. A
  // response without a stream still uses a number and gets an empty file.
  static int bodies = 0;
  const std::wstring file = body_file(++bodies);
  const HANDLE out =
      CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (out != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    WriteFile(out, body.data(), static_cast<DWORD>(body.size()), &written, nullptr);
    CloseHandle(out);
  }
  line["length"] = body.size();
  // Only the file's name, such as 3.bin; the folder is the log's own path with .bodies added.
  line["body"] = std::to_string(bodies) + ".bin";
  record(std::move(line));
}

// --- Settings -----------------------------------------------------------------------------------

struct Settings : Object {
  // The settings as a new view has them, keyed by the name that follows get_ and put_. The
  // accessors below read and write this map, and inspect_window logs it whole, so a test can see
  // which settings the program changed.
  std::map<std::string, BOOL> flags{
      {"IsScriptEnabled", TRUE},
      {"IsWebMessageEnabled", TRUE},
      {"AreDefaultScriptDialogsEnabled", TRUE},
      {"IsStatusBarEnabled", TRUE},
      {"AreDevToolsEnabled", TRUE},
      {"AreDefaultContextMenusEnabled", TRUE},
      {"AreHostObjectsAllowed", TRUE},
      {"IsZoomControlEnabled", TRUE},
      {"IsBuiltInErrorPageEnabled", TRUE},
      {"AreBrowserAcceleratorKeysEnabled", TRUE},
      {"IsPasswordAutosaveEnabled", FALSE},
      {"IsGeneralAutofillEnabled", TRUE},
      {"IsPinchZoomEnabled", TRUE},
      {"IsSwipeNavigationEnabled", TRUE},
      {"IsReputationCheckingRequired", TRUE},
      {"IsNonClientRegionSupportEnabled", FALSE},
  };
};

// One function per setting is made from this template. The name is a template argument, not a
// parameter, because a vtable slot has no room for one more argument.
template <const char* Name>
HRESULT STDMETHODCALLTYPE settings_get(ICoreWebView2Settings9* self, BOOL* value) {
  // The joined name is a temporary that lives to the end of the call to enter inside the macro,
  // which is the only place it is used.
  ENTER(Settings, (std::string("get_") + Name).c_str());
  *value = o->flags[Name];
  return S_OK;
}
template <const char* Name>
HRESULT STDMETHODCALLTYPE settings_put(ICoreWebView2Settings9* self, BOOL value) {
  ENTER(Settings, (std::string("put_") + Name).c_str());
  // Logged as true or false, while the map keeps the BOOL exactly as the program gave it.
  log_call(o, (std::string("put_") + Name).c_str(), json{{"value", value != FALSE}});
  o->flags[Name] = value;
  return S_OK;
}

// Names for the template arguments above must have linkage.
#define SETTING_NAME(Name) extern const char k##Name[] = #Name;
// Each use defines a constant, so IsScriptEnabled gives kIsScriptEnabled holding that text. A new
// setting needs an entry here, a SETTING in make_settings and its default in the flags; without
// the default its getter would answer FALSE.
SETTING_NAME(IsScriptEnabled)
SETTING_NAME(IsWebMessageEnabled)
SETTING_NAME(AreDefaultScriptDialogsEnabled)
SETTING_NAME(IsStatusBarEnabled)
SETTING_NAME(AreDevToolsEnabled)
SETTING_NAME(AreDefaultContextMenusEnabled)
SETTING_NAME(AreHostObjectsAllowed)
SETTING_NAME(IsZoomControlEnabled)
SETTING_NAME(IsBuiltInErrorPageEnabled)
SETTING_NAME(AreBrowserAcceleratorKeysEnabled)
SETTING_NAME(IsPasswordAutosaveEnabled)
SETTING_NAME(IsGeneralAutofillEnabled)
SETTING_NAME(IsPinchZoomEnabled)
SETTING_NAME(IsSwipeNavigationEnabled)
SETTING_NAME(IsReputationCheckingRequired)
SETTING_NAME(IsNonClientRegionSupportEnabled)
#define SETTING(Name)                    \
  v.get_##Name = &settings_get<k##Name>; \
  v.put_##Name = &settings_put<k##Name>

Settings* make_settings() {
  // All versions share the newest vtable, because each settings interface extends the one before
  // it. What the program can reach is limited by the ids offered below, not by the slots.
  static const auto vtbl = [] {
    auto v = make_vtbl<ICoreWebView2Settings9Vtbl, ICoreWebView2Settings9>();
    SETTING(IsScriptEnabled);
    SETTING(IsWebMessageEnabled);
    SETTING(AreDefaultScriptDialogsEnabled);
    SETTING(IsStatusBarEnabled);
    SETTING(AreDevToolsEnabled);
    SETTING(AreDefaultContextMenusEnabled);
    SETTING(AreHostObjectsAllowed);
    SETTING(IsZoomControlEnabled);
    SETTING(IsBuiltInErrorPageEnabled);
    SETTING(AreBrowserAcceleratorKeysEnabled);
    SETTING(IsPasswordAutosaveEnabled);
    SETTING(IsGeneralAutofillEnabled);
    SETTING(IsPinchZoomEnabled);
    SETTING(IsSwipeNavigationEnabled);
    SETTING(IsReputationCheckingRequired);
    SETTING(IsNonClientRegionSupportEnabled);
    return v;
  }();
  static const IID* const kVersions[] = {
      &IID_ICoreWebView2Settings,  &IID_ICoreWebView2Settings2, &IID_ICoreWebView2Settings3,
      &IID_ICoreWebView2Settings4, &IID_ICoreWebView2Settings5, &IID_ICoreWebView2Settings6,
      &IID_ICoreWebView2Settings7, &IID_ICoreWebView2Settings8, &IID_ICoreWebView2Settings9};
  // Clamped to 1 through 9 and used as the length of the list: 3 offers the first three ids, 0
  // offers one and 12 offers nine.
  const int offered = std::max(1, std::min(9, scenario().config.settings_version));
  auto* s = make<Settings>("ICoreWebView2Settings",
                           std::vector<const IID*>(kVersions, kVersions + offered));
  s->vtbl = &vtbl;
  return s;
}

// --- The view, its controller and its environment ------------------------------------------------

struct View;
// Declared ahead because the three types point at each other.
struct Controller;
struct Environment;

struct Environment : Object {
  Events events;
  // Set by the browser_process_exited step and never cleared. From then on the methods of the
  // environment, its controllers and their views that pass through the ENTER macros below fail
  // with gone_result.
  bool gone = false;  // its browser process exited
  // In order of creation. Closed controllers stay in the list, so readers must check `closed`.
  std::vector<Controller*> controllers;
};

struct Controller : Object {
  Environment* environment = nullptr;
  // Held through the creator's reference from make_view until close_controller drops it and sets
  // this to null.
  View* view = nullptr;
  HWND parent = nullptr;
  // This and the next three members are what the program last put. Nothing is drawn from them; the
  // getters and inspect_window report them.
  RECT bounds{};
  BOOL visible = TRUE;
  BOOL allow_drop = TRUE;
  COREWEBVIEW2_COLOR background{255, 255, 255, 255};
  bool closed = false;
  Events events;
};

struct View : Object {
  // A plain pointer without a hold, kept after the controller closes so that view_unusable can
  // still read `closed` through it.
  Controller* controller = nullptr;
  Settings* settings = nullptr;
  Events events;
  std::string source = "about:blank";
  std::vector<std::pair<std::string, COREWEBVIEW2_WEB_RESOURCE_CONTEXT>> filters;
  std::vector<std::string> scripts;
  // Cut out of the first injected script that carries one, and put into the scenario's messages in
  // place of @TOKEN@.
  std::string token;
  // Counts committed documents, while `navigations` counts those started. After one load and one
  // cancelled navigation they stand at 1 and 2.
  int documents = 0;
  std::uint64_t navigations = 0;
  // While set, messages of the page are logged but not delivered. The next committed document
  // clears it.
  bool renderer_gone = false;
  // Makes the end of this view's first navigation, and no later one, start the scenario.
  bool loaded_once = false;
};

// The page's document key: what the injected script of document `number` would make.
std::string document_key(int number) {
  // Always 32 hexadecimal digits, which fit the 40 characters with their terminator. Document 1
  // gives 25 zeros and then d0c0001, so keys of neighbouring documents differ in their last
  // digits.
  char key[40];
  std::snprintf(key, sizeof key, "%032x", 0xd0c0000 + number);
  return key;
}

HRESULT gone_result() {
  // The error for an object that is still referenced but whose controller was closed or whose
  // browser process ended, unlike E_UNEXPECTED, which marks use after the last release.
  return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
}

bool view_unusable(View* view) {
  // The tests go from the view outwards and stop at the first that holds, so the environment is
  // looked at only through a controller that is still open.
  return view->controller == nullptr || view->controller->closed ||
         view->controller->environment->gone;
}

// Declared here because view_navigate starts the scenario, whose steps in turn need the view and
// its navigation.
void run_scenario();

bool matches(const std::string& pattern, const std::string& uri) {
  // The filters' wildcard: '*' matches any run of characters.
  std::size_t p = 0, u = 0, star = std::string::npos, mark = 0;
  // Walks both texts and remembers the last star, with the place in the uri where its run began.
  // For a*c against abbc the star first takes nothing, then b, then bb, until c matches c. Other
  // characters, '?' included, must be equal, case and all.
  while (u < uri.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = u;
    } else if (p < pattern.size() && pattern[p] == uri[u]) {
      ++p;
      ++u;
    } else if (star != std::string::npos) {
      // A mismatch after a star: the pattern goes back to just behind it and the star's run grows
      // by one character.
      p = star + 1;
      u = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*')
    ++p;
  return p == pattern.size();
}

// Asks the program for a resource of the page, as the page's request would. `then` runs once the
// response is final (after a deferral, if the program took one).
void request_resource(View* view, const std::string& uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
                      std::function<void()> then) {
  // The event is raised only for requests that a filter covers. A filter matches by pattern and by
  // context, where the filter's ALL covers each context.
  bool filtered = false;
  for (const auto& [pattern, filter_context] : view->filters) {
    filtered =
        filtered ||
        ((filter_context == COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL || filter_context == context) &&
         matches(pattern, uri));
  }
  if (!filtered) {
    // Without a matching filter the program is not asked. The log says so, and `then` runs at
    // once, inside this call.
    record(json{{"event", "response"}, {"uri", uri}, {"intercepted", false}});
    if (then)
      then();
    return;
  }
  ResourceRequested* args = make_resource_requested(uri, context);
  // The lambda holds `args` as a plain pointer. It is valid because either the hold of this
  // function or that of the deferral is still in place when it runs.
  args->answered = [args, uri, then] {
    record_response(uri, args->response);
    if (then)
      then();
  };
  view->events.raise("WebResourceRequested", view, args);
  // Without a deferral the response is final as soon as the handlers have returned. With one it is
  // left alone even if Complete was already called, because the posted completion runs `answered`;
  // so it runs once either way.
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
  // Counted before the event is raised, so a cancelled navigation uses up a number too.
  const std::uint64_t id = ++view->navigations;
  NavigationStarting* starting = make_navigation_starting(uri, id);
  view->events.raise("NavigationStarting", view, starting);
  // Read before unhold, which may drop the last reference on the arguments.
  const bool cancelled = starting->cancel != FALSE;
  unhold(starting);
  record(json{{"event", "navigation"},
              {"frame", "main"},
              {"uri", uri},
              {"cancelled", cancelled},
              {"forced", forced}});
  // A forced load goes on even when the program tried to stop it; its log line then shows both
  // cancelled and forced as true.
  if (cancelled && !forced) {
    // A cancelled navigation still ends with NavigationCompleted, marked as failed. The view keeps
    // its source and document number, and `then` runs, so whoever started the navigation goes on.
    NavigationDone* done = make_navigation_done(id, false);
    view->events.raise("NavigationCompleted", view, done);
    unhold(done);
    if (then)
      then();
    return;
  }
  // The commit waits for the response, which may come much later through a deferral. All it needs
  // is therefore captured by value.
  request_resource(view, uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT, [view, uri, id, then] {
    // The view's state changes before the events, so a handler that asks for get_Source during
    // SourceChanged already reads the new address.
    view->source = uri;
    // A new document comes with a working renderer, so after a crash a reload is enough for
    // messages to be delivered again.
    view->renderer_gone = false;
    ++view->documents;
    SourceChanged* changed = make_source_changed();
    view->events.raise("SourceChanged", view, changed);
    unhold(changed);
    ContentLoading* loading = make_content_loading(id);
    view->events.raise("ContentLoading", view, loading);
    unhold(loading);
    // Stands between ContentLoading and NavigationCompleted in the log. The number of scripts
    // shows how many the program had registered by the time this document was made.
    record(json{{"event", "document"},
                {"uri", uri},
                {"number", view->documents},
                {"key", document_key(view->documents)},
                {"scripts", view->scripts.size()}});
    NavigationDone* done = make_navigation_done(id, true);
    view->events.raise("NavigationCompleted", view, done);
    unhold(done);
    if (then)
      then();
  });
}

void view_gone(Object* object) {
  auto* view = static_cast<View*>(object);
  // Usually already emptied by close_controller, and then this does nothing.
  view->events.release_all();
  if (view->settings != nullptr) {
    unhold(view->settings);
    view->settings = nullptr;
  }
}

// Adds a check to ENTER: a view that is referenced but unusable gets its call logged with "gone"
// and fails with gone_result. A test can so tell calls after the end from ordinary ones. It
// declares `o` and must stand first in the method.
#define VIEW_ENTER(name)                     \
  auto* o = reinterpret_cast<View*>(self);   \
  if (!enter(o, name))                       \
    return E_UNEXPECTED;                     \
  if (view_unusable(o)) {                    \
    log_call(o, name, json{{"gone", true}}); \
    return gone_result();                    \
  }

HRESULT STDMETHODCALLTYPE view_settings(ICoreWebView2* self, ICoreWebView2Settings** value) {
  VIEW_ENTER("get_Settings");
  log_call(o, "get_Settings");
  // Made at the first request and kept, so later calls return the same object with the program's
  // changes in it.
  if (o->settings == nullptr) {
    o->settings = make_settings();
    // This one reference is the view's, dropped in view_gone; hand_out then adds the program's.
    o->settings->held_by_runtime = 1;
  }
  return hand_out(o->settings, value);
}
HRESULT STDMETHODCALLTYPE view_source(ICoreWebView2* self, LPWSTR* value) {
  VIEW_ENTER("get_Source");
  return put_text(o->source, value);
}
HRESULT STDMETHODCALLTYPE view_navigate(ICoreWebView2* self, LPCWSTR uri) {
  VIEW_ENTER("Navigate");
  // Copied into a string of its own, because the load runs after the call has returned and the
  // program's buffer may be gone by then.
  const std::string target = utf8(uri);
  const HWND parent = o->controller->parent;
  // The log keeps the state at the moment of the call: how many scripts were registered and
  // whether the parent window was already visible.
  log_call(o, "Navigate",
           json{{"uri", target},
                {"scripts", o->scripts.size()},
                {"window_visible", IsWindowVisible(parent) != FALSE}});
  // Posted, so that NavigationStarting is never raised while the program is still inside Navigate.
  post_task([o, target] {
    navigate(o, target, false, [o] {
      // Reached when the navigation has ended, cancelled or not, since navigate runs its
      // continuation in both cases.
      if (!o->loaded_once) {
        o->loaded_once = true;
        run_scenario();
      }
    });
  });
  return S_OK;
}
HRESULT STDMETHODCALLTYPE view_reload(ICoreWebView2* self) {
  VIEW_ENTER("Reload");
  log_call(o, "Reload");
  // The source is read when the task runs, so a Navigate queued earlier has its effect on what is
  // reloaded.
  post_task([o] { navigate(o, o->source, false, nullptr); });
  return S_OK;
}
HRESULT STDMETHODCALLTYPE
view_add_script(ICoreWebView2* self, LPCWSTR script,
                ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) {
  VIEW_ENTER("AddScriptToExecuteOnDocumentCreated");
  const std::string text = utf8(script);
  log_call(o, "AddScriptToExecuteOnDocumentCreated", json{{"script", text}});
  o->scripts.push_back(text);
  // The page's secret, which only the injected script knows: the scenario's messages carry it.
  const std::string marker = "const token = '";
  const std::size_t at = text.find(marker);
  // For a script with const token = 'abc'; the text between the marker and the next quote is abc.
  // Later scripts do not replace a token once it is found.
  if (at != std::string::npos && o->token.empty()) {
    o->token =
        text.substr(at + marker.size(), text.find('\'', at + marker.size()) - at - marker.size());
  }
  // Ids count from script-1. The shared pointer keeps the characters alive until the handler has
  // been called, so the handler must copy the text if it wants to keep it.
  auto id = std::make_shared<std::wstring>(L"script-" + std::to_wstring(o->scripts.size()));
  complete_later(
      handler, S_OK, [id] { return static_cast<const void*>(id->c_str()); }, nullptr,
      "AddScriptToExecuteOnDocumentCreated");
  return S_OK;
}
HRESULT STDMETHODCALLTYPE view_execute_script(ICoreWebView2* self, LPCWSTR script,
                                              ICoreWebView2ExecuteScriptCompletedHandler* handler) {
  VIEW_ENTER("ExecuteScript");
  // The document's number and whether its renderer was gone are logged with the script, so a test
  // can tell which page the program was addressing.
  log_call(o, "ExecuteScript",
           json{{"script", utf8(script)}, {"document", o->documents}, {"gone", o->renderer_gone}});
  // Scripts are recorded, not run. Each one completes with the JSON text null, a literal that
  // needs no owner.
  complete_later(
      handler, S_OK, [] { return static_cast<const void*>(L"null"); }, nullptr, "ExecuteScript");
  return S_OK;
}
HRESULT STDMETHODCALLTYPE view_post_json(ICoreWebView2* self, LPCWSTR text) {
  VIEW_ENTER("PostWebMessageAsJson");
  // Messages to the page end here, in the log; a scenario that expects an answer waits for the
  // text of this line.
  log_call(o, "PostWebMessageAsJson", json{{"message", utf8(text)}});
  return S_OK;
}
HRESULT STDMETHODCALLTYPE view_post_string(ICoreWebView2* self, LPCWSTR text) {
  VIEW_ENTER("PostWebMessageAsString");
  log_call(o, "PostWebMessageAsString", json{{"message", utf8(text)}});
  return S_OK;
}
HRESULT STDMETHODCALLTYPE view_add_filter(ICoreWebView2* self, LPCWSTR uri,
                                          COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
  VIEW_ENTER("AddWebResourceRequestedFilter");
  log_call(o, "AddWebResourceRequestedFilter",
           json{{"uri", utf8(uri)}, {"context", static_cast<int>(context)}});
  // Filters add up, and any one that matches is enough, so adding the same filter twice changes
  // nothing.
  o->filters.emplace_back(utf8(uri), context);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE view_stop(ICoreWebView2* self) {
  VIEW_ENTER("Stop");
  log_call(o, "Stop");
  return S_OK;
}

// Makes the add and remove methods of one event. They skip the check for a closed controller, so
// the program may still unregister after Close, which then finds an empty list and answers S_OK.
// The name becomes the key in Events and must be spelled as in the calls of raise.
#define VIEW_EVENT(Name, Handler)                                                  \
  HRESULT STDMETHODCALLTYPE view_add_##Name(ICoreWebView2* self, Handler* handler, \
                                            EventRegistrationToken* token) {       \
    auto* o = reinterpret_cast<View*>(self);                                       \
    return o->events.add(o, #Name, handler, token);                                \
  }                                                                                \
  HRESULT STDMETHODCALLTYPE view_remove_##Name(ICoreWebView2* self,                \
                                               EventRegistrationToken token) {     \
    auto* o = reinterpret_cast<View*>(self);                                       \
    return o->events.remove(o, #Name, token);                                      \
  }
// Some of these, such as HistoryChanged and PermissionRequested, are accepted and logged although
// nothing here raises them.
VIEW_EVENT(NavigationStarting, ICoreWebView2NavigationStartingEventHandler)
VIEW_EVENT(ContentLoading, ICoreWebView2ContentLoadingEventHandler)
VIEW_EVENT(SourceChanged, ICoreWebView2SourceChangedEventHandler)
VIEW_EVENT(HistoryChanged, ICoreWebView2HistoryChangedEventHandler)
VIEW_EVENT(NavigationCompleted, ICoreWebView2NavigationCompletedEventHandler)
VIEW_EVENT(FrameNavigationStarting, ICoreWebView2NavigationStartingEventHandler)
VIEW_EVENT(FrameNavigationCompleted, ICoreWebView2NavigationCompletedEventHandler)
VIEW_EVENT(ScriptDialogOpening, ICoreWebView2ScriptDialogOpeningEventHandler)
VIEW_EVENT(PermissionRequested, ICoreWebView2PermissionRequestedEventHandler)
VIEW_EVENT(ProcessFailed, ICoreWebView2ProcessFailedEventHandler)
VIEW_EVENT(WebMessageReceived, ICoreWebView2WebMessageReceivedEventHandler)
VIEW_EVENT(NewWindowRequested, ICoreWebView2NewWindowRequestedEventHandler)
VIEW_EVENT(DocumentTitleChanged, ICoreWebView2DocumentTitleChangedEventHandler)
VIEW_EVENT(ContainsFullScreenElementChanged,
           ICoreWebView2ContainsFullScreenElementChangedEventHandler)
VIEW_EVENT(WebResourceRequested, ICoreWebView2WebResourceRequestedEventHandler)
VIEW_EVENT(WindowCloseRequested, ICoreWebView2WindowCloseRequestedEventHandler)

#define SET_VIEW_EVENT(Name)       \
  v.add_##Name = &view_add_##Name; \
  v.remove_##Name = &view_remove_##Name

View* make_view(Controller* controller) {
  // A slot takes effect only when it is assigned here; a method or event written above but not
  // listed keeps the slot make_vtbl gave it.
  static const auto vtbl = [] {
    auto v = make_vtbl<ICoreWebView2Vtbl, ICoreWebView2>();
    v.get_Settings = &view_settings;
    v.get_Source = &view_source;
    v.Navigate = &view_navigate;
    v.Reload = &view_reload;
    v.Stop = &view_stop;
    v.AddScriptToExecuteOnDocumentCreated = &view_add_script;
    v.ExecuteScript = &view_execute_script;
    v.PostWebMessageAsJson = &view_post_json;
    v.PostWebMessageAsString = &view_post_string;
    v.AddWebResourceRequestedFilter = &view_add_filter;
    SET_VIEW_EVENT(NavigationStarting);
    SET_VIEW_EVENT(ContentLoading);
    SET_VIEW_EVENT(SourceChanged);
    SET_VIEW_EVENT(HistoryChanged);
    SET_VIEW_EVENT(NavigationCompleted);
    SET_VIEW_EVENT(FrameNavigationStarting);
    SET_VIEW_EVENT(FrameNavigationCompleted);
    SET_VIEW_EVENT(ScriptDialogOpening);
    SET_VIEW_EVENT(PermissionRequested);
    SET_VIEW_EVENT(ProcessFailed);
    SET_VIEW_EVENT(WebMessageReceived);
    SET_VIEW_EVENT(NewWindowRequested);
    SET_VIEW_EVENT(DocumentTitleChanged);
    SET_VIEW_EVENT(ContainsFullScreenElementChanged);
    SET_VIEW_EVENT(WebResourceRequested);
    SET_VIEW_EVENT(WindowCloseRequested);
    return v;
  }();
  // Only the first interface is offered, so a query for ICoreWebView2_2 or _3 is logged by name
  // and answered with E_NOINTERFACE.
  auto* view = make<View>("ICoreWebView2", {&IID_ICoreWebView2});
  view->vtbl = &vtbl;
  view->last_release = &view_gone;
  view->controller = controller;
  return view;
}

// --- Controller ---------------------------------------------------------------------------------

void close_controller(Controller* controller) {
  // Reached from Close and again from the controller's last release, so the second time must do
  // nothing.
  if (controller->closed) {
    return;
  }
  // Set before anything is released, because releasing a handler may run code of the program that
  // calls back into the controller.
  controller->closed = true;
  controller->events.release_all();
  if (View* view = controller->view) {
    // The handlers are let go even if the program still holds the view. A handler that itself
    // references the view would otherwise keep both alive for good.
    view->events.release_all();
    // Cleared before unhold, which may be the view's last reference. If the program has its own,
    // the view lives on and answers with gone_result.
    controller->view = nullptr;
    unhold(view);
  }
}

void controller_gone(Object* object) {
  // A program that releases the controller without calling Close gets the same clean-up.
  close_controller(static_cast<Controller*>(object));
}

// The controller's counterpart of VIEW_ENTER. Methods behind it can rely on the view being there,
// because only closing takes it away.
#define CONTROLLER_ENTER(name)                   \
  auto* o = reinterpret_cast<Controller*>(self); \
  if (!enter(o, name))                           \
    return E_UNEXPECTED;                         \
  if (o->closed || o->environment->gone) {       \
    log_call(o, name, json{{"gone", true}});     \
    return gone_result();                        \
  }

using ControllerI = ICoreWebView2Controller4;

// Left, top, right, bottom, in that order, as an array.
json rect_json(const RECT& rect) {
  return json{rect.left, rect.top, rect.right, rect.bottom};
}

HRESULT STDMETHODCALLTYPE controller_view(ControllerI* self, ICoreWebView2** value) {
  CONTROLLER_ENTER("get_CoreWebView2");
  log_call(o, "get_CoreWebView2");
  // The program's reference comes on top of the controller's, so a view the program has kept
  // survives Close as an object, though no longer usable.
  return hand_out(o->view, value);
}
HRESULT STDMETHODCALLTYPE controller_put_bounds(ControllerI* self, RECT bounds) {
  CONTROLLER_ENTER("put_Bounds");
  RECT client{};
  // The parent's client area is logged beside the new bounds, so a test can see whether the view
  // filled the window at that moment.
  GetClientRect(o->parent, &client);
  log_call(o, "put_Bounds", json{{"bounds", rect_json(bounds)}, {"client", rect_json(client)}});
  o->bounds = bounds;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE controller_get_bounds(ControllerI* self, RECT* bounds) {
  CONTROLLER_ENTER("get_Bounds");
  *bounds = o->bounds;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE controller_put_visible(ControllerI* self, BOOL value) {
  CONTROLLER_ENTER("put_IsVisible");
  log_call(o, "put_IsVisible", json{{"visible", value != FALSE}});
  o->visible = value;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE controller_get_visible(ControllerI* self, BOOL* value) {
  CONTROLLER_ENTER("get_IsVisible");
  *value = o->visible;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE controller_move_focus(ControllerI* self,
                                                COREWEBVIEW2_MOVE_FOCUS_REASON reason) {
  CONTROLLER_ENTER("MoveFocus");
  log_call(o, "MoveFocus", json{{"reason", static_cast<int>(reason)}});
  return S_OK;
}
HRESULT STDMETHODCALLTYPE controller_parent_moved(ControllerI* self) {
  CONTROLLER_ENTER("NotifyParentWindowPositionChanged");
  // Only the call itself is of interest, since there is no drawn view to move along with the
  // window.
  log_call(o, "NotifyParentWindowPositionChanged");
  return S_OK;
}
HRESULT STDMETHODCALLTYPE controller_get_parent(ControllerI* self, HWND* value) {
  CONTROLLER_ENTER("get_ParentWindow");
  *value = o->parent;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE controller_close(ControllerI* self) {
  // Does not use CONTROLLER_ENTER, so Close is accepted on a controller already closed or one
  // whose browser process is gone. Each call is logged.
  auto* o = reinterpret_cast<Controller*>(self);
  if (!enter(o, "Close"))
    return E_UNEXPECTED;
  log_call(o, "Close");
  close_controller(o);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE controller_put_background(ControllerI* self, COREWEBVIEW2_COLOR colour) {
  CONTROLLER_ENTER("put_DefaultBackgroundColor");
  // Alpha comes first, then red, green and blue, the same order in which inspect_window logs the
  // colour.
  log_call(o, "put_DefaultBackgroundColor",
           json{{"argb", json{colour.A, colour.R, colour.G, colour.B}}});
  o->background = colour;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE controller_get_background(ControllerI* self, COREWEBVIEW2_COLOR* colour) {
  CONTROLLER_ENTER("get_DefaultBackgroundColor");
  *colour = o->background;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE controller_put_drop(ControllerI* self, BOOL value) {
  CONTROLLER_ENTER("put_AllowExternalDrop");
  log_call(o, "put_AllowExternalDrop", json{{"value", value != FALSE}});
  o->allow_drop = value;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE controller_get_drop(ControllerI* self, BOOL* value) {
  CONTROLLER_ENTER("get_AllowExternalDrop");
  *value = o->allow_drop;
  return S_OK;
}

// As for the view, registration works without regard to whether the controller is closed.
#define CONTROLLER_EVENT(Name, Handler)                                                \
  HRESULT STDMETHODCALLTYPE controller_add_##Name(ControllerI* self, Handler* handler, \
                                                  EventRegistrationToken* token) {     \
    auto* o = reinterpret_cast<Controller*>(self);                                     \
    return o->events.add(o, #Name, handler, token);                                    \
  }                                                                                    \
  HRESULT STDMETHODCALLTYPE controller_remove_##Name(ControllerI* self,                \
                                                     EventRegistrationToken token) {   \
    auto* o = reinterpret_cast<Controller*>(self);                                     \
    return o->events.remove(o, #Name, token);                                          \
  }
// These events are only registered and logged. No step raises them, so their handlers are released
// without having been called.
CONTROLLER_EVENT(ZoomFactorChanged, ICoreWebView2ZoomFactorChangedEventHandler)
CONTROLLER_EVENT(MoveFocusRequested, ICoreWebView2MoveFocusRequestedEventHandler)
CONTROLLER_EVENT(GotFocus, ICoreWebView2FocusChangedEventHandler)
CONTROLLER_EVENT(LostFocus, ICoreWebView2FocusChangedEventHandler)
CONTROLLER_EVENT(AcceleratorKeyPressed, ICoreWebView2AcceleratorKeyPressedEventHandler)

Controller* make_controller(Environment* environment, HWND parent) {
  static const auto vtbl = [] {
    auto v = make_vtbl<ICoreWebView2Controller4Vtbl, ICoreWebView2Controller4>();
    v.get_CoreWebView2 = &controller_view;
    v.put_Bounds = &controller_put_bounds;
    v.get_Bounds = &controller_get_bounds;
    v.put_IsVisible = &controller_put_visible;
    v.get_IsVisible = &controller_get_visible;
    v.MoveFocus = &controller_move_focus;
    v.NotifyParentWindowPositionChanged = &controller_parent_moved;
    v.get_ParentWindow = &controller_get_parent;
    v.Close = &controller_close;
    v.put_DefaultBackgroundColor = &controller_put_background;
    v.get_DefaultBackgroundColor = &controller_get_background;
    v.put_AllowExternalDrop = &controller_put_drop;
    v.get_AllowExternalDrop = &controller_get_drop;
    v.add_ZoomFactorChanged = &controller_add_ZoomFactorChanged;
    v.remove_ZoomFactorChanged = &controller_remove_ZoomFactorChanged;
    v.add_MoveFocusRequested = &controller_add_MoveFocusRequested;
    v.remove_MoveFocusRequested = &controller_remove_MoveFocusRequested;
    v.add_GotFocus = &controller_add_GotFocus;
    v.remove_GotFocus = &controller_remove_GotFocus;
    v.add_LostFocus = &controller_add_LostFocus;
    v.remove_LostFocus = &controller_remove_LostFocus;
    v.add_AcceleratorKeyPressed = &controller_add_AcceleratorKeyPressed;
    v.remove_AcceleratorKeyPressed = &controller_remove_AcceleratorKeyPressed;
    return v;
  }();
  static const IID* const kVersions[] = {
      &IID_ICoreWebView2Controller, &IID_ICoreWebView2Controller2, &IID_ICoreWebView2Controller3,
      &IID_ICoreWebView2Controller4};
  // Clamped to 1 through 4. With 2 the query for Controller3 fails, while the vtable is the same
  // for each version.
  const int offered = std::max(1, std::min(4, scenario().config.controller_version));
  auto* c = make<Controller>("ICoreWebView2Controller",
                             std::vector<const IID*>(kVersions, kVersions + offered));
  c->vtbl = &vtbl;
  // Makes the last release close the controller, and with it the view.
  c->last_release = &controller_gone;
  c->environment = environment;
  c->parent = parent;
  // A new view's first reference is the creator's, so no hold is needed here; close_controller
  // gives it back.
  c->view = make_view(c);  // the controller's
  // Appended, so the newest controller is last and current_view can search from the end.
  environment->controllers.push_back(c);
  return c;
}

// --- Environment --------------------------------------------------------------------------------

using EnvironmentI = ICoreWebView2Environment5;

// The same two-stage check as for views and controllers, here with the environment's own `gone`
// flag.
#define ENVIRONMENT_ENTER(name)                   \
  auto* o = reinterpret_cast<Environment*>(self); \
  if (!enter(o, name))                            \
    return E_UNEXPECTED;                          \
  if (o->gone) {                                  \
    log_call(o, name, json{{"gone", true}});      \
    return gone_result();                         \
  }

HRESULT STDMETHODCALLTYPE
environment_create_controller(EnvironmentI* self, HWND parent,
                              ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
  ENVIRONMENT_ENTER("CreateCoreWebView2Controller");
  // Whether the parent is a real window is logged, not enforced; the controller is made in either
  // case.
  log_call(o, "CreateCoreWebView2Controller",
           json{{"parent_is_window", IsWindow(parent) != FALSE}});
  const HRESULT result = scenario().config.controller;
  // A configured failure arrives the way an asynchronous one does: the call answers S_OK, no
  // controller is made, and the handler receives the code with a null value.
  if (FAILED(result)) {
    complete_later(handler, result, nullptr, nullptr, "CreateCoreWebView2Controller");
    return S_OK;
  }
  // The creator's reference lasts the call of the handler, which takes its own.
  Controller* controller = make_controller(o, parent);
  // Makes the order fixed: the handler is called with the controller first, and only then is the
  // creator's reference dropped. A handler that took none leaves the count at zero, which closes
  // the controller.
  complete_later(
      handler, S_OK, [controller] { return static_cast<const void*>(controller); },
      [controller] { unhold(controller); }, "CreateCoreWebView2Controller");
  return S_OK;
}
HRESULT STDMETHODCALLTYPE environment_create_response(EnvironmentI* self, IStream* content,
                                                      int status, LPCWSTR reason, LPCWSTR headers,
                                                      ICoreWebView2WebResourceResponse** value) {
  ENVIRONMENT_ENTER("CreateWebResourceResponse");
  log_call(o, "CreateWebResourceResponse",
           json{{"status", status}, {"reason", utf8(reason)}, {"headers", utf8(headers)}});
  // The texts are copied and the stream is referenced, so the program may free its arguments as
  // soon as this returns.
  Response* response = make_response(content, status, utf8(reason), utf8(headers));
  // With the runtime's share at 0 the first reference counts as the program's, so a response it
  // forgets to release is reported at exit.
  response->held_by_runtime = 0;  // the program's
  *value = reinterpret_cast<ICoreWebView2WebResourceResponse*>(response);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE environment_version(EnvironmentI* self, LPWSTR* value) {
  ENVIRONMENT_ENTER("get_BrowserVersionString");
  // The same version that GetAvailableCoreWebView2BrowserVersionString gives, so the program sees
  // one consistent runtime.
  return put_text("120.0.0.0", value);
}
HRESULT STDMETHODCALLTYPE environment_add_exited(EnvironmentI* self,
                                                 ICoreWebView2BrowserProcessExitedEventHandler* h,
                                                 EventRegistrationToken* token) {
  // No ENVIRONMENT_ENTER here or in the remove method, so the program can unregister after the
  // browser process has gone, for instance from inside that event's handler.
  auto* o = reinterpret_cast<Environment*>(self);
  return o->events.add(o, "BrowserProcessExited", h, token);
}
HRESULT STDMETHODCALLTYPE environment_remove_exited(EnvironmentI* self,
                                                    EventRegistrationToken token) {
  auto* o = reinterpret_cast<Environment*>(self);
  return o->events.remove(o, "BrowserProcessExited", token);
}

void environment_gone(Object* object) {
  static_cast<Environment*>(object)->events.release_all();
}

Environment* make_environment() {
  static const auto vtbl = [] {
    auto v = make_vtbl<ICoreWebView2Environment5Vtbl, ICoreWebView2Environment5>();
    v.CreateCoreWebView2Controller = &environment_create_controller;
    v.CreateWebResourceResponse = &environment_create_response;
    v.get_BrowserVersionString = &environment_version;
    v.add_BrowserProcessExited = &environment_add_exited;
    v.remove_BrowserProcessExited = &environment_remove_exited;
    return v;
  }();
  static const IID* const kVersions[] = {
      &IID_ICoreWebView2Environment, &IID_ICoreWebView2Environment2, &IID_ICoreWebView2Environment3,
      &IID_ICoreWebView2Environment4, &IID_ICoreWebView2Environment5};
  // Clamped to 1 through 5. ICoreWebView2Environment6 has a name for the log but is never offered,
  // so a query for it fails.
  const int offered = std::max(1, std::min(5, scenario().config.environment_version));
  auto* e = make<Environment>("ICoreWebView2Environment",
                              std::vector<const IID*>(kVersions, kVersions + offered));
  e->vtbl = &vtbl;
  e->last_release = &environment_gone;
  return e;
}

std::vector<Environment*>& environments() {
  // Grows by one with each environment created and never shrinks, so a program that starts over
  // after a browser exit has both here, the old one marked gone.
  static auto* const all = new std::vector<Environment*>;
  return *all;
}

// The live view of the newest environment: where the page's events happen.
View* current_view() {
  auto& all = environments();
  // Searches from the newest environment and its newest controller back, skipping what is gone or
  // closed. After a restart the steps therefore reach the new view without naming it. Null means
  // no view is left.
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    if ((*it)->gone)
      continue;
    for (auto c = (*it)->controllers.rbegin(); c != (*it)->controllers.rend(); ++c) {
      if (!(*c)->closed && (*c)->view != nullptr)
        return (*c)->view;
    }
  }
  return nullptr;
}

// --- The scenario: the page's events -----------------------------------------------------------

struct Runner {
  // The index of the step to run next. `running` is set once and stays set, so the scenario runs
  // at most once per process.
  std::size_t next = 0;
  bool running = false;
};
Runner& runner() {
  static auto* const instance = new Runner;
  return *instance;
}

void replace_all(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    // Goes on behind the inserted text, so a replacement that itself contains the placeholder is
    // not expanded again.
    at += to.size();
  }
}

// The page's own knowledge in a scenario's text: its secret, its document's key, a counter.
std::string fill(std::string text, View* view, int counter) {
  if (view != nullptr) {
    // At document 2, @DOC@ becomes the key ending in d0c0002 and @PREVDOC@ the one ending in
    // d0c0001, which lets a scenario send messages in the name of the page before. Without a view
    // these placeholders stay as they are.
    replace_all(text, "@TOKEN@", view->token);
    replace_all(text, "@DOC@", document_key(view->documents));
    replace_all(text, "@PREVDOC@", document_key(view->documents - 1));
  }
  // Replaced with or without a view. The counter is the number of the repetition in a message step
  // and 0 elsewhere.
  replace_all(text, "@N@", std::to_string(counter));
  return text;
}

HWND main_window() {
  // The live view's parent comes first. When no view is left, the first controller whose parent is
  // still a window stands in, so window steps work after the views have closed.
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
  // After a successful close the line holds only exists: false, which is what a scenario checks
  // for; the calls below need a window.
  if (!IsWindow(window)) {
    return line;
  }
  RECT outer{}, client{};
  GetWindowRect(window, &outer);
  GetClientRect(window, &client);
  MINMAXINFO limits{};
  // Sent straight to the window procedure, so the log shows the limits the program itself sets.
  // The structure starts zeroed, not with the system's defaults.
  SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
  COLORREF brush_colour = CLR_INVALID;
  // The class value may be a system colour number instead of a brush handle. GetObjectW then
  // fails, the colour stays CLR_INVALID and is logged as null.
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
  // The web view's part is logged only while a view is live. It shows the values the program last
  // put, not anything measured on screen.
  if (View* view = current_view()) {
    Controller* c = view->controller;
    line["bounds"] = rect_json(c->bounds);
    line["webview_visible"] = c->visible != FALSE;
    line["background"] = json{c->background.A, c->background.R, c->background.G, c->background.B};
    line["allow_external_drop"] = c->allow_drop != FALSE;
    line["source"] = view->source;
    // Absent until the program has asked for get_Settings, as the object is made only then.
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

// Declared here because run_step and next_step lead to each other, always by way of a posted task
// or a poll.
void next_step();

// Delivers one message of the page to the program.
void post_message(View* view, const json& step, int counter) {
  WebMessage* message = make_web_message();
  const std::string frame = step.value("frame", "main");
  // A main frame message comes from the view's current address unless the step names another; a
  // child frame has a fixed default of its own. Placeholders are filled in here too.
  message->source = fill(
      step.value("source", frame == "main" ? view->source : std::string("https://frame.example/")),
      view, counter);
  if (step.contains("text")) {
    // The text is filled first and then quoted as JSON, so both forms of the message carry the
    // same value.
    message->as_string = fill(step["text"].get<std::string>(), view, counter);
    message->as_json = json(*message->as_string).dump();
  } else {
    // Placeholders are replaced in the JSON text, inside its strings. as_string stays empty, so
    // TryGetWebMessageAsString fails for this message.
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
    // A page whose renderer has ended cannot post, so such a message leaves its line in the log
    // but reaches no handler.
    view->events.raise("WebMessageReceived", view, message);
  }
  unhold(message);
}

void window_step(HWND window, const json& step) {
  const std::string op = step.value("op", "");
  if (op == "resize") {
    // Width and height are those of the whole window, frame included. The flags keep its position,
    // its place in the stacking order and the active window.
    SetWindowPos(window, nullptr, 0, 0, step.value("width", 0), step.value("height", 0),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (op == "move") {
    SetWindowPos(window, nullptr, step.value("x", 0), step.value("y", 0), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (op == "close") {
    // Posted, as a click on the close button would arrive. It is in the queue ahead of the
    // inspection that run_step posts next.
    PostMessageW(window, WM_CLOSE, 0, 0);
  } else if (op == "minimize") {
    ShowWindow(window, SW_MINIMIZE);
  } else if (op == "maximize") {
    ShowWindow(window, SW_MAXIMIZE);
  } else if (op == "restore") {
    ShowWindow(window, SW_RESTORE);
  } else {
    // Only reported. The window is still inspected and the scenario goes on.
    fault("unknown window step: " + op);
  }
}

void run_step(const json& step) {
  // Looked up anew for each step, because the step before may have closed the view or led the
  // program to make another.
  View* view = current_view();
  const std::string what = step.value("do", "");
  // Logged before it runs, so what follows in the log is its effect.
  record(json{{"event", "step"}, {"step", step}});
  if (what == "wait") {
    // The text is filled once, when the wait begins, so @DOC@ means the document of that moment
    // even if another loads during the wait.
    const std::string text = fill(step.value("for", ""), view, 0);
    const int count = step.value("count", 1);
    const ULONGLONG since = GetTickCount64();
    // A hang guard, not a timing: a program that never answers fails here with the reason
    // instead of only at the test's own time limit.
    poll_until([text, count, since] {
      // Counts lines from the start of the log, not from this step. With count 2, one line from
      // before and one new line are enough, and a wait whose lines are all there already ends at
      // the first poll.
      if (count_lines_with(text) >= count) {
        next_step();
        return true;
      }
      // The limit is 120000 ms, two minutes. Afterwards the fault is recorded and the next step
      // runs, so the rest of the scenario is still tried.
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
    // Taken before the step acts and passed on to the inspection. After a close the same handle is
    // asked and reported as gone, where a new lookup could find a different window.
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
    // The environment is reached through its live view, so this step needs one.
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
        // raise stands on the left of the ||, so it is called for each view even after one has
        // heard the event.
        view_heard = c->view->events.raise("ProcessFailed", c->view, failed) || view_heard;
        unhold(failed);
      }
    }
    // Set between the two events: handlers of ProcessFailed can still call the environment, while
    // for handlers of BrowserProcessExited its methods already fail as gone.
    environment->gone = true;
    BrowserExited* exited = make_browser_exited();
    const bool environment_heard =
        environment->events.raise("BrowserProcessExited", environment, exited);
    unhold(exited);
    // Says which of the two events found a handler, so a test can tell a program that listens to
    // one from a program that listens to both.
    record(json{{"event", "browser_process_exited"},
                {"process_failed_heard", view_heard},
                {"browser_process_exited_heard", environment_heard}});
    post_task(next_step);
    return;
  }
  // The steps from here on act on a page. Without one the step is reported and skipped rather than
  // ending the run.
  if (view == nullptr) {
    fault("no live view for step " + step.dump());
    post_task(next_step);
    return;
  }
  if (what == "request") {
    // The context defaults to 0, which is ALL, so only filters for ALL cover such a request. The
    // next step is posted once the response is final, after the deferral if the program took one.
    request_resource(view, fill(step.value("uri", ""), view, 0),
                     static_cast<COREWEBVIEW2_WEB_RESOURCE_CONTEXT>(step.value("context", 0)),
                     [] { post_task(next_step); });
    return;
  }
  if (what == "message") {
    const int repeat = step.value("repeat", 1);
    // Counts from 1, so with repeat 3 the placeholder @N@ becomes 1, 2 and 3. The messages are
    // delivered in a row, with no return to the message loop between them.
    for (int i = 1; i <= repeat; ++i) {
      post_message(view, step, i);
    }
  } else if (what == "navigate") {
    const std::string uri = fill(step.value("uri", ""), view, 0);
    if (step.value("frame", "main") == "main") {
      // The next step comes from the continuation, after the navigation has ended. The return
      // below keeps the common post at the end from advancing a second time.
      navigate(view, uri, step.value("forced", false), [] { post_task(next_step); });
      return;
    }
    // A child frame's navigation takes a number from the same counter but loads nothing: the
    // view's source and document count stay, and only the program's answer is logged.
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
    // Logged as opened when the program supplied a view or left the request unhandled, in which
    // case a runtime opens its own window. Handled without a view means nothing opened.
    record(json{{"event", "new_window"},
                {"uri", request->uri},
                {"handled", request->handled != FALSE},
                {"opened", request->new_window != nullptr || request->handled == FALSE}});
    unhold(request);
  } else if (what == "render_process_exited") {
    // Set before the event, so a script the program sends from its ProcessFailed handler is
    // already logged with "gone" true.
    view->renderer_gone = true;
    ProcessFailed* failed =
        make_process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED);
    const bool heard = view->events.raise("ProcessFailed", view, failed);
    record(json{{"event", "render_process_exited"}, {"handled_by", heard ? "program" : "nobody"}});
    unhold(failed);
  } else {
    fault("unknown scenario step: " + step.dump());
  }
  // For the steps that are over at once. Branches that finish later return earlier and arrange
  // their own next_step; exactly one must follow each step, or steps would be skipped or the
  // scenario would stall.
  post_task(next_step);
}

void next_step() {
  Runner& r = runner();
  const auto& steps = scenario().steps;
  // All steps are done. A window still open means the program did not end by itself, so this is a
  // fault, and WM_CLOSE gives it the chance to finish instead of waiting for the test's time
  // limit.
  if (r.next >= steps.size()) {
    record(json{{"event", "scenario done"}});
    const HWND window = main_window();
    if (window != nullptr && IsWindow(window)) {
      fault("the scenario ended with the window still open");
      PostMessageW(window, WM_CLOSE, 0, 0);
    }
    return;
  }
  // The index moves on before the step runs, so whichever way the step calls next_step, the
  // following one is next. The list no longer changes once loaded, so the reference stays valid.
  run_step(steps[r.next++]);
}

void run_scenario() {
  Runner& r = runner();
  // Each view starts the scenario at the end of its first navigation. Only the first to do so
  // counts; a view made after a restart continues with the steps already under way.
  if (r.running) {
    return;
  }
  r.running = true;
  post_task(next_step);
}

}  // namespace
}  // namespace zyne::webview2_double

using namespace zyne::webview2_double;

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR browser_folder, PCWSTR user_data_folder, ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  // Must come first: it creates the tasks window that complete_later posts to. The first caller's
  // thread becomes the window thread, so the check below can fail only in a later call.
  set_window_thread();
  if (!on_window_thread()) {
    fault("CreateCoreWebView2EnvironmentWithOptions from another thread");
  }
  // A null folder is logged as empty text, and of the options only whether any were given.
  record(nlohmann::json{{"call", "CreateCoreWebView2EnvironmentWithOptions"},
                        {"args",
                         {{"browser_folder", browser_folder ? utf8(browser_folder) : ""},
                          {"user_data_folder", user_data_folder ? utf8(user_data_folder) : ""},
                          {"options", options != nullptr}}}});
  const Config& config = scenario().config;
  // Stands for a loader that fails in the call itself: the code is returned directly and the
  // handler is never called.
  if (FAILED(config.create_call)) {
    return config.create_call;
  }
  // Here the call succeeds and the failure reaches the handler later, with a null environment, so
  // a scenario can test the two ways of failing separately.
  if (FAILED(config.environment)) {
    complete_later(handler, config.environment, nullptr, nullptr,
                   "CreateCoreWebView2EnvironmentWithOptions");
    return S_OK;
  }
  Environment* environment = make_environment();
  environments().push_back(environment);  // the creator's lasts the handler's call
  // The creator's reference is dropped after the handler has returned. A program that keeps the
  // environment must have taken its own by then.
  complete_later(
      handler, S_OK, [environment] { return static_cast<const void*>(environment); },
      [environment] { unhold(environment); }, "CreateCoreWebView2EnvironmentWithOptions");
  return S_OK;
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE
    GetAvailableCoreWebView2BrowserVersionString(PCWSTR browser_folder, LPWSTR* version) {
  // Does not fix the window thread, so the program may ask for the version before it creates an
  // environment, and from a different thread.
  record(
      nlohmann::json{{"call", "GetAvailableCoreWebView2BrowserVersionString"},
                     {"args", {{"browser_folder", browser_folder ? utf8(browser_folder) : ""}}}});
  if (version == nullptr) {
    return E_POINTER;
  }
  // A scenario can make this one query fail while creation still works, as the two have separate
  // members in the configuration.
  const HRESULT result = scenario().config.browser_version;
  if (FAILED(result)) {
    *version = nullptr;
    return result;
  }
  *version = co_task_text(L"120.0.0.0");
  return S_OK;
}
