// The arguments of the events the runtime raises, and deferrals.

#include "runtime.h"

namespace zyne::webview2_double {

HRESULT STDMETHODCALLTYPE deferral_complete(ICoreWebView2Deferral* self) {
  auto* d = reinterpret_cast<Deferral*>(self);
  if (!enter(d, "Complete"))
    return E_UNEXPECTED;
  log_call(d, "Complete");
  if (d->done) {
    fault("a deferral completed twice");
    return E_UNEXPECTED;
  }
  d->done = true;
  if (d->completed) {
    post_task(d->completed);
  }
  return S_OK;
}

Deferral* make_deferral(std::function<void()> completed) {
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

HRESULT STDMETHODCALLTYPE nav_get_uri(ICoreWebView2NavigationStartingEventArgs* self, LPWSTR* uri) {
  ENTER(NavigationStarting, "get_Uri");
  return put_text(o->uri, uri);
}
HRESULT STDMETHODCALLTYPE nav_false(ICoreWebView2NavigationStartingEventArgs* self, BOOL* value) {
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
  a->status = success ? COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN
                      : COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED;
  return a;
}

HRESULT STDMETHODCALLTYPE loading_error_page(ICoreWebView2ContentLoadingEventArgs* self,
                                             BOOL* value) {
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

HRESULT STDMETHODCALLTYPE source_new_document(ICoreWebView2SourceChangedEventArgs* self,
                                              BOOL* value) {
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

HRESULT STDMETHODCALLTYPE failed_kind(ICoreWebView2ProcessFailedEventArgs2* self,
                                      COREWEBVIEW2_PROCESS_FAILED_KIND* value) {
  ENTER(ProcessFailed, "get_ProcessFailedKind");
  *value = o->failure;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE failed_reason(ICoreWebView2ProcessFailedEventArgs2* self,
                                        COREWEBVIEW2_PROCESS_FAILED_REASON* value) {
  ENTER(ProcessFailed, "get_Reason");
  *value = COREWEBVIEW2_PROCESS_FAILED_REASON_CRASHED;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE failed_exit_code(ICoreWebView2ProcessFailedEventArgs2* self, int* value) {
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

HRESULT STDMETHODCALLTYPE exited_kind(ICoreWebView2BrowserProcessExitedEventArgs* self,
                                      COREWEBVIEW2_BROWSER_PROCESS_EXIT_KIND* value) {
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

}  // namespace zyne::webview2_double
