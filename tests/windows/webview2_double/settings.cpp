// The view's settings, every version up to ICoreWebView2Settings9.

#include "runtime.h"

namespace zyne::webview2_double {

template <const char* Name>
HRESULT STDMETHODCALLTYPE settings_get(ICoreWebView2Settings9* self, BOOL* value) {
  ENTER(Settings, (std::string("get_") + Name).c_str());
  *value = o->flags[Name];
  return S_OK;
}
template <const char* Name>
HRESULT STDMETHODCALLTYPE settings_put(ICoreWebView2Settings9* self, BOOL value) {
  ENTER(Settings, (std::string("put_") + Name).c_str());
  log_call(o, (std::string("put_") + Name).c_str(), json{{"value", value != FALSE}});
  o->flags[Name] = value;
  return S_OK;
}

// Names for the template arguments above must have linkage.
#define SETTING_NAME(Name) extern const char k##Name[] = #Name;
SETTING_NAME(IsScriptEnabled)
SETTING_NAME(IsWebMessageEnabled)
SETTING_NAME(AreDefaultScriptDialogsEnabled)
SETTING_NAME(IsStatusBarEnabled)
SETTING_NAME(AreDevToolsEnabled)
SETTING_NAME(AreDefaultContextMenusEnabled)
SETTING_NAME(AreHostObjectsAllowed)
SETTING_NAME(IsZoomControlEnabled)
SETTING_NAME(IsBuiltInErrorPageEnabled)
SETTING_NAME(AreBrowserAcceleratorKeysEnabled)
SETTING_NAME(IsPasswordAutosaveEnabled)
SETTING_NAME(IsGeneralAutofillEnabled)
SETTING_NAME(IsPinchZoomEnabled)
SETTING_NAME(IsSwipeNavigationEnabled)
SETTING_NAME(IsReputationCheckingRequired)
SETTING_NAME(IsNonClientRegionSupportEnabled)
#define SETTING(Name)                    \
  v.get_##Name = &settings_get<k##Name>; \
  v.put_##Name = &settings_put<k##Name>

Settings* make_settings() {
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
  static const IID* const kVersions[] = {
      &IID_ICoreWebView2Settings,  &IID_ICoreWebView2Settings2, &IID_ICoreWebView2Settings3,
      &IID_ICoreWebView2Settings4, &IID_ICoreWebView2Settings5, &IID_ICoreWebView2Settings6,
      &IID_ICoreWebView2Settings7, &IID_ICoreWebView2Settings8, &IID_ICoreWebView2Settings9};
  const int offered = std::max(1, std::min(9, scenario().config.settings_version));
  auto* s = make<Settings>("ICoreWebView2Settings",
                           std::vector<const IID*>(kVersions, kVersions + offered));
  s->vtbl = &vtbl;
  return s;
}

}  // namespace zyne::webview2_double
