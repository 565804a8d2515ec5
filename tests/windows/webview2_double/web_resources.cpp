// Web resource requests and responses: the page's files as the page would get them.

#include "platform/win32/handles.h"
#include "runtime.h"

namespace zyne::webview2_double {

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
  if (o->content != nullptr) {
    o->content->lpVtbl->AddRef(o->content);
  }
  return S_OK;
}
Response* make_response(IStream* content, int status, const std::string& reason,
                        const std::string& headers) {
  static const auto vtbl = [] {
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
  if (content != nullptr) {
    content->lpVtbl->AddRef(content);
  }
  r->status = status;
  r->reason = reason;
  r->headers = headers;
  return r;
}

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
  if (o->deferral == nullptr) {
    hold(o);
    o->deferral = make_deferral([o] {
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
  a->last_release = &resource_requested_gone;
  a->request = make_request(uri);  // the event's own
  a->context = context;
  return a;
}

// The response as the page would get it: a log line, and its bytes in a file of their own.
void record_response(const std::string& uri, Response* response) {
  json line{{"event", "response"}, {"uri", uri}};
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
    stream->lpVtbl->Seek(stream, start, STREAM_SEEK_SET, nullptr);
    char buffer[65536];
    ULONG read = 0;
    while (SUCCEEDED(stream->lpVtbl->Read(stream, buffer, sizeof buffer, &read)) && read > 0) {
      body.append(buffer, read);
    }
  }
  static int bodies = 0;
  const std::wstring file = body_file(++bodies);
  const auto out = platform::win32::adopt_file(
      CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  if (out) {
    DWORD written = 0;
    WriteFile(out.get(), body.data(), static_cast<DWORD>(body.size()), &written, nullptr);
  }
  line["length"] = body.size();
  line["body"] = std::to_string(bodies) + ".bin";
  record(std::move(line));
}

}  // namespace zyne::webview2_double
