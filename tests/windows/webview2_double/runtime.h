#pragma once

// The recording runtime's objects, shared by its source files: what the runtime offers (the
// scenario's configuration), the program's handlers, and the objects it hands to the program.
// Threads: everything here runs on the window thread (see recorder.h).

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "com_object.h"
#include "recorder.h"

namespace zyne::webview2_double {

using nlohmann::json;

struct Config {
  HRESULT browser_version = S_OK;  // GetAvailableCoreWebView2BrowserVersionString
  HRESULT create_call = S_OK;      // CreateCoreWebView2EnvironmentWithOptions itself
  HRESULT environment = S_OK;      // its completion handler
  HRESULT controller = S_OK;       // CreateCoreWebView2Controller's completion handler
  int settings_version = 9;        // the newest ICoreWebView2SettingsN offered
  int controller_version = 4;      // the newest ICoreWebView2ControllerN offered
  int environment_version = 5;     // the newest ICoreWebView2EnvironmentN offered
};

struct Scenario {
  Config config;
  std::vector<json> steps;
};

// Every event handler of WebView2 is Invoke(sender, args); every completion handler
// Invoke(result, value). Both only through pointers, so one C form serves each.
struct EventHandlerVtbl {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(void*, REFIID, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(void*);
  ULONG(STDMETHODCALLTYPE* Release)(void*);
  HRESULT(STDMETHODCALLTYPE* Invoke)(void*, void*, void*);
};

struct CompletedHandlerVtbl {
  HRESULT(STDMETHODCALLTYPE* QueryInterface)(void*, REFIID, void**);
  ULONG(STDMETHODCALLTYPE* AddRef)(void*);
  ULONG(STDMETHODCALLTYPE* Release)(void*);
  HRESULT(STDMETHODCALLTYPE* Invoke)(void*, HRESULT, const void*);
};

struct ProgramObject {
  const void* vtbl;
};

void add_ref_program(void* handler);
void release_program(void* handler);

// The handlers registered for the events of one object.
struct Events {
  std::map<std::string, std::vector<std::pair<std::int64_t, void*>>> handlers;
  std::int64_t next_token = 1;

  HRESULT add(Object* owner, const char* name, void* handler, EventRegistrationToken* token) {
    if (!enter(owner, (std::string("add_") + name).c_str())) {
      return E_UNEXPECTED;
    }
    log_call(owner, (std::string("add_") + name).c_str());
    if (handler == nullptr || token == nullptr) {
      return E_POINTER;
    }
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
    const auto list = handlers[name];  // a handler may remove itself
    if (args != nullptr) {
      hold(args);
    }
    for (const auto& [token, handler] : list) {
      add_ref_program(handler);
      static_cast<const EventHandlerVtbl*>(static_cast<ProgramObject*>(handler)->vtbl)
          ->Invoke(handler, sender, args);
      release_program(handler);
    }
    if (args != nullptr) {
      unhold(args);
    }
    return !list.empty();
  }
  void release_all() {
    for (auto& [name, list] : handlers) {
      for (const auto& entry : list) {
        release_program(entry.second);
      }
      list.clear();
    }
  }
};

// The add_ and remove_ slots of an event of the view, a controller or the environment (`Owner`,
// with its `events`): every event registers the same way, named in the log by its slot.
template <typename Owner, Name event, typename Interface, typename Handler>
HRESULT STDMETHODCALLTYPE add_handler(Interface* self, Handler* handler,
                                      EventRegistrationToken* token) {
  auto* o = reinterpret_cast<Owner*>(self);
  return o->events.add(o, event.text, handler, token);
}
template <typename Owner, Name event, typename Interface>
HRESULT STDMETHODCALLTYPE remove_handler(Interface* self, EventRegistrationToken token) {
  auto* o = reinterpret_cast<Owner*>(self);
  return o->events.remove(o, event.text, token);
}
#define SET_EVENT(vtbl, Owner, Event)               \
  (vtbl).add_##Event = &add_handler<Owner, #Event>; \
  (vtbl).remove_##Event = &remove_handler<Owner, #Event>

struct Deferral : Object {
  std::function<void()> completed;
  bool done = false;
};

// Arguments of a navigation, main frame or child frame.
struct NavigationStarting : Object {
  std::string uri;
  std::uint64_t id = 0;
  BOOL cancel = FALSE;
};

struct NavigationDone : Object {
  std::uint64_t id = 0;
  BOOL success = TRUE;
  COREWEBVIEW2_WEB_ERROR_STATUS status = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
};

struct ContentLoading : Object {
  std::uint64_t id = 0;
};

struct SourceChanged : Object {};

struct WebMessage : Object {
  std::string source;
  std::string as_json;
  std::optional<std::string> as_string;
};

struct NewWindow : Object {
  std::string uri;
  BOOL handled = FALSE;
  void* new_window = nullptr;
  Deferral* deferral = nullptr;
};

struct ProcessFailed : Object {
  COREWEBVIEW2_PROCESS_FAILED_KIND failure = COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED;
};

struct BrowserExited : Object {};

struct Request : Object {
  std::string uri;
  std::string method = "GET";
};

struct Response : Object {
  IStream* content = nullptr;
  int status = 0;
  std::string reason;
  std::string headers;
};

struct ResourceRequested : Object {
  Request* request = nullptr;
  Response* response = nullptr;
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT context = COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT;
  Deferral* deferral = nullptr;
  std::function<void()> answered;  // once the response is final
};

struct Settings : Object {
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

struct View;
struct Controller;

struct Environment : Object {
  Events events;
  bool gone = false;  // its browser process exited
  std::vector<Controller*> controllers;
};

struct Controller : Object {
  Environment* environment = nullptr;
  View* view = nullptr;
  HWND parent = nullptr;
  RECT bounds{};
  BOOL visible = TRUE;
  BOOL allow_drop = TRUE;
  COREWEBVIEW2_COLOR background{255, 255, 255, 255};
  bool closed = false;
  Events events;
};

struct View : Object {
  Controller* controller = nullptr;
  Settings* settings = nullptr;
  Events events;
  std::string source = "about:blank";
  std::vector<std::pair<std::string, COREWEBVIEW2_WEB_RESOURCE_CONTEXT>> filters;
  // The scripts every new document gets, in the order they were added, with their ids.
  std::vector<std::pair<std::string, std::string>> scripts;
  int scripts_added = 0;  // ids are never reused, as the runtime's are not
  std::string token;
  int documents = 0;
  std::uint64_t navigations = 0;
  bool renderer_gone = false;
  bool loaded_once = false;
};

// Whether an object can no longer serve the program: its browser process exited, or (a controller
// and its view) the controller was closed.
inline bool unusable(const Environment* environment) {
  return environment->gone;
}
inline bool unusable(const Controller* controller) {
  return controller->closed || unusable(controller->environment);
}
inline bool unusable(const View* view) {
  return view->controller == nullptr || unusable(view->controller);
}

// The ids of the scripts a new document gets now.
json script_ids(const View* view);

// The scenario's configuration and steps, read once from ZYNE_WEBVIEW2_SCENARIO.
Scenario& scenario();
std::string hex(HRESULT value);
std::string iid_text(REFIID iid);

// Calls a completion handler later, from the message loop, and lets go of it then.
void complete_later(void* handler, HRESULT result, std::function<const void*()> value,
                    std::function<void()> after, const char* what);

template <typename T>
T* make(const char* kind, std::vector<const IID*> interfaces) {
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
  ++object->references;
  *out = reinterpret_cast<Interface*>(object);
  return S_OK;
}

HRESULT put_text(const std::string& text, LPWSTR* out);

// The start of every modelled method: the object, checked (see enter()).
#define ENTER(Type, name)                  \
  auto* o = reinterpret_cast<Type*>(self); \
  if (!enter(o, name))                     \
  return E_UNEXPECTED

// The start of a method of the environment, a controller or a view: checked as by ENTER, then
// answered ERROR_INVALID_STATE once the object can no longer serve, as the runtime answers.
#define ENTER_USABLE(Type, name)             \
  ENTER(Type, name);                         \
  if (unusable(o)) {                         \
    log_call(o, name, json{{"gone", true}}); \
    return gone_result();                    \
  }

// Event arguments; each starts with the runtime's own reference.
Deferral* make_deferral(std::function<void()> completed);
NavigationStarting* make_navigation_starting(const std::string& uri, std::uint64_t id);
NavigationDone* make_navigation_done(std::uint64_t id, bool success);
ContentLoading* make_content_loading(std::uint64_t id);
SourceChanged* make_source_changed();
WebMessage* make_web_message();
NewWindow* make_new_window(const std::string& uri);
ProcessFailed* make_process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND kind);
BrowserExited* make_browser_exited();

// Web resources.
Request* make_request(const std::string& uri);
Response* make_response(IStream* content, int status, const std::string& reason,
                        const std::string& headers);
ResourceRequested* make_resource_requested(const std::string& uri,
                                           COREWEBVIEW2_WEB_RESOURCE_CONTEXT context);
// The response as the page would get it: a log line, and its bytes in a file of their own.
void record_response(const std::string& uri, Response* response);

Settings* make_settings();

// The page's document key: what the injected script of document `number` would make.
std::string document_key(int number);
HRESULT gone_result();
// Asks the program for a resource of the page, as the page's request would. `then` runs once the
// response is final (after a deferral, if the program took one).
void request_resource(View* view, const std::string& uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
                      std::function<void()> then);
// A navigation of the main frame as the runtime runs one; `forced` loads it even when cancelled.
void navigate(View* view, const std::string& uri, bool forced, std::function<void()> then);
View* make_view(Controller* controller);

void close_controller(Controller* controller);
Controller* make_controller(Environment* environment, HWND parent);
json rect_json(const RECT& rect);

Environment* make_environment();
std::vector<Environment*>& environments();
// The live view of the newest environment: where the page's events happen.
View* current_view();

// Starts the scenario's steps (once), after the entry page has loaded.
void run_scenario();

}  // namespace zyne::webview2_double
