// Interface names for the log.

#include "runtime.h"

namespace zyne::webview2_double {

// Gives the log a readable name for an interface id. The id is compared with each row in turn and
// the first equal row's name is returned; an id without a row comes back as its GUID text in
// braces, so no id is left unnamed.
std::string iid_text(REFIID iid) {
  // The rows hold the addresses of the SDK's id constants, not copies, and the array is set up
  // once. An interface added to the double needs a row here to appear by name.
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
  // The GUID text takes 38 characters and a terminator, so 64 is ample. The size passed is in
  // characters, not bytes.
  wchar_t text[64];
  StringFromGUID2(iid, text, 64);
  return utf8(text);
}

}  // namespace zyne::webview2_double
