#include "host/shell/webview2/browser_features.h"

#include "host/shell/webview2/com_callback.h"

namespace zyne::host::webview2 {

void turn_off_browser_features(ICoreWebView2Settings* settings) {
  settings->put_IsStatusBarEnabled(FALSE);
  // Neither Ctrl + plus / minus nor Ctrl + wheel zooms the page.
  settings->put_IsZoomControlEnabled(FALSE);
  settings->put_AreDefaultContextMenusEnabled(FALSE);
  if (auto keys = query_com<ICoreWebView2Settings3>(settings, IID_ICoreWebView2Settings3)) {
    keys.get()->put_AreBrowserAcceleratorKeysEnabled(FALSE);
  }
  if (auto autofill = query_com<ICoreWebView2Settings4>(settings, IID_ICoreWebView2Settings4)) {
    autofill.get()->put_IsGeneralAutofillEnabled(FALSE);
    autofill.get()->put_IsPasswordAutosaveEnabled(FALSE);
  }
  if (auto pinch = query_com<ICoreWebView2Settings5>(settings, IID_ICoreWebView2Settings5)) {
    pinch.get()->put_IsPinchZoomEnabled(FALSE);
  }
  if (auto swipe = query_com<ICoreWebView2Settings6>(settings, IID_ICoreWebView2Settings6)) {
    swipe.get()->put_IsSwipeNavigationEnabled(FALSE);
  }
  if (auto reputation = query_com<ICoreWebView2Settings8>(settings, IID_ICoreWebView2Settings8)) {
    reputation.get()->put_IsReputationCheckingRequired(FALSE);
  }
}

void set_page_background(ICoreWebView2Controller* controller) {
  if (auto coloured =
          query_com<ICoreWebView2Controller2>(controller, IID_ICoreWebView2Controller2)) {
    coloured.get()->put_DefaultBackgroundColor(
        COREWEBVIEW2_COLOR{255, kPageRed, kPageGreen, kPageBlue});
  }
}

}  // namespace zyne::host::webview2
