#pragma once

// Owners for the COM objects and texts of the Win32 side: the backend's shell calls and the
// WebView2 glue hold their references through these.

// windows.h first: the other system headers build on its definitions.
// clang-format off
#include <windows.h>
#include <oleauto.h>
// clang-format on

#include "platform/unique_handle.h"

namespace zyne::platform::win32 {

template <typename Interface>
void release_com(Interface* object) {
  object->Release();
}

template <typename Interface>
using ComRef = zyne::UniqueHandle<Interface*, &release_com<Interface>, nullptr>;

// Takes a reference of its own to an object the callee only lends (an event argument).
template <typename Interface>
ComRef<Interface> share_com(Interface* object) {
  if (object != nullptr) {
    object->AddRef();
  }
  return ComRef<Interface>(object);
}

// Asks `object` for another of its interfaces; empty when it has none (an older runtime).
template <typename Interface, typename From>
ComRef<Interface> query_com(From* object, const IID& iid) {
  void* raw = nullptr;
  if (object == nullptr || FAILED(object->QueryInterface(iid, &raw))) {
    return {};
  }
  return ComRef<Interface>(static_cast<Interface*>(raw));
}

inline void free_bstr(BSTR text) {
  ::SysFreeString(text);
}
using UniqueBstr = zyne::UniqueHandle<BSTR, &free_bstr, nullptr>;

// COM on the calling thread for the life of the object, in a single-threaded apartment as the
// shell wants for ShellExecute. A thread that already has COM keeps it as it was.
class ComApartment {
 public:
  ComApartment()
      : result_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
  ~ComApartment() {
    if (SUCCEEDED(result_)) {
      ::CoUninitialize();
    }
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

  // False only when COM cannot be used on this thread at all.
  bool usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

 private:
  HRESULT result_;
};

}  // namespace zyne::platform::win32
