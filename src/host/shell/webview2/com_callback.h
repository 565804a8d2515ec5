#pragma once

// COM plumbing for the WebView2 glue, in place of WRL (which mingw-w64 lacks): handler objects
// made from lambdas, held by the Win32 side's one COM reference (platform/win32/com_ref.h).

#include <unknwn.h>

#include <atomic>
#include <functional>
#include <utility>

#include "platform/win32/com_ref.h"

namespace zyne::host::webview2 {

using platform::win32::ComRef;
using platform::win32::query_com;
using platform::win32::share_com;

template <typename Interface, typename Method = decltype(&Interface::Invoke)>
class Callback;

// A handler object for one of WebView2's handler interfaces, whose only method is Invoke. The
// lambda runs on the thread that created the webview (WebView2 calls back on it).
//
// COM interfaces have no virtual destructor by design: an object is only ever deleted by its own
// Release, never through an interface pointer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
template <typename Interface, typename Class, typename... Args>
class Callback<Interface, HRESULT (STDMETHODCALLTYPE Class::*)(Args...)> final : public Interface {
 public:
  using Function = std::function<HRESULT(Args...)>;

  // Starts with one reference, which the caller hands on (see make_callback).
  Callback(const IID& iid, Function function) : iid_(iid), function_(std::move(function)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (out == nullptr) {
      return E_POINTER;
    }
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, iid_)) {
      *out = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) {
      delete this;
    }
    return left;
  }
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override { return function_(args...); }

 private:
  ~Callback() = default;

  const IID& iid_;
  Function function_;
  std::atomic<ULONG> references_{1};
};
#pragma GCC diagnostic pop

// A handler for `Interface` (whose IID is `iid`) that runs `function`; the caller owns it.
template <typename Interface, typename Function>
ComRef<Interface> make_callback(const IID& iid, Function function) {
  return ComRef<Interface>(new Callback<Interface>(iid, std::move(function)));
}

}  // namespace zyne::host::webview2
