// Breaks the recording runtime's rules on purpose, so its test can see each one reported: a call
// from another thread, a call after the last release, an object still referenced at exit. Also
// prints whether a completion handler ever ran inside the call that started it.
//   misuse_probe.exe RUNTIME_DLL

#include <windows.h>
// After windows.h:
#include <WebView2.h>

#include <cstdio>
#include <thread>

namespace {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
// A completion handler that keeps what it is given.
template <typename Interface, typename Result>
class Keep final : public Interface {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    *out = this;
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE Invoke(HRESULT, Result* result) override {
    if (result != nullptr) {
      result->AddRef();
    }
    kept = result;
    done = true;
    return S_OK;
  }
  Result* kept = nullptr;
  bool done = false;
};
#pragma GCC diagnostic pop

void pump_until(const bool& done) {
  MSG message;
  while (!done && GetMessageW(&message, nullptr, 0, 0) > 0) {
    DispatchMessageW(&message);
  }
}

using Create =
    HRESULT(STDAPICALLTYPE*)(PCWSTR, PCWSTR, ICoreWebView2EnvironmentOptions*,
                             ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    return 2;
  }
  const HMODULE runtime = LoadLibraryW(argv[1]);
  const auto create = reinterpret_cast<Create>(
      reinterpret_cast<void*>(GetProcAddress(runtime, "CreateCoreWebView2EnvironmentWithOptions")));
  if (create == nullptr) {
    return 2;
  }
  Keep<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, ICoreWebView2Environment> made;
  create(nullptr, nullptr, nullptr, &made);
  std::printf("handler ran inside the call: %s\n", made.done ? "yes" : "no");
  pump_until(made.done);
  ICoreWebView2Environment* environment = made.kept;

  // Another thread.
  std::thread([environment] {
    environment->AddRef();
    environment->Release();
  }).join();

  // A controller that is never given back: a leak at exit.
  const HWND window =
      CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, nullptr, nullptr);
  Keep<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, ICoreWebView2Controller> created;
  environment->CreateCoreWebView2Controller(window, &created);
  pump_until(created.done);

  // Use after the last release.
  environment->Release();
  ICoreWebView2WebResourceResponse* response = nullptr;
  environment->CreateWebResourceResponse(nullptr, 200, L"OK", L"", &response);
  std::fflush(stdout);
  return 0;
}
