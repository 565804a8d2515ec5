// The view's settings, every version up to ICoreWebView2Settings9.

#include "runtime.h"

namespace zyne::webview2_double {

// The setting's name is a template argument, so one body gives each setting its own function with
// the plain signature a table slot needs. The same name is the key in flags.
template <Name setting>
HRESULT STDMETHODCALLTYPE settings_get(ICoreWebView2Settings9* self, BOOL* value) {
  ENTER(Settings, (std::string("get_") + setting.text).c_str());
  *value = o->flags[setting.text];
  return S_OK;
}
template <Name setting>
HRESULT STDMETHODCALLTYPE settings_put(ICoreWebView2Settings9* self, BOOL value) {
  ENTER(Settings, (std::string("put_") + setting.text).c_str());
  // The log shows true or false, while flags keeps the BOOL exactly as it was passed.
  log_call(o, (std::string("put_") + setting.text).c_str(), json{{"value", value != FALSE}});
  o->flags[setting.text] = value;
  return S_OK;
}

// Expects a local table named v. One word makes both the slot and the text key, so the two cannot
// drift apart.
#define SETTING(Setting)                     \
  v.get_##Setting = &settings_get<#Setting>; \
  v.put_##Setting = &settings_put<#Setting>

Settings* make_settings() {
  // Built once and shared by all settings objects; being static, its address stays valid for them.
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
  // Listed from oldest to newest for versions_up_to. The scenario's settings_version limits which
  // interfaces are offered, while the table stays the full version 9.
  static const IID* const kVersions[] = {
      &IID_ICoreWebView2Settings,  &IID_ICoreWebView2Settings2, &IID_ICoreWebView2Settings3,
      &IID_ICoreWebView2Settings4, &IID_ICoreWebView2Settings5, &IID_ICoreWebView2Settings6,
      &IID_ICoreWebView2Settings7, &IID_ICoreWebView2Settings8, &IID_ICoreWebView2Settings9};
  auto* s = make<Settings>("ICoreWebView2Settings",
                           versions_up_to(kVersions, scenario().config.settings_version));
  s->vtbl = &vtbl;
  return s;
}

}  // namespace zyne::webview2_double
