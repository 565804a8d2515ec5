// The program's handler objects, called as the runtime calls them.

#include "runtime.h"

namespace zyne::webview2_double {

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
  if (handler == nullptr) {
    return;
  }
  add_ref_program(handler);
  post_task([=] {
    const void* argument = value ? value() : nullptr;
    record(json{{"event", std::string(what) + " completed"}, {"result", hex(result)}});
    static_cast<const CompletedHandlerVtbl*>(static_cast<ProgramObject*>(handler)->vtbl)
        ->Invoke(handler, result, argument);
    if (after) {
      after();
    }
    release_program(handler);
  });
}

HRESULT put_text(const std::string& text, LPWSTR* out) {
  if (out == nullptr) {
    return E_POINTER;
  }
  *out = co_task_text(platform::win32::to_wide(text));
  return S_OK;
}

}  // namespace zyne::webview2_double
