// The controller: bounds, visibility, focus, background colour, drops, closing.

#include "runtime.h"

namespace zyne::webview2_double {

void close_controller(Controller* controller) {
  if (controller->closed) {
    return;
  }
  controller->closed = true;
  controller->events.release_all();
  if (View* view = controller->view) {
    view->events.release_all();
    controller->view = nullptr;
    unhold(view);
  }
}

void controller_gone(Object* object) {
  close_controller(static_cast<Controller*>(object));
}

using ControllerI = ICoreWebView2Controller4;

json rect_json(const RECT& rect) {
  return json{rect.left, rect.top, rect.right, rect.bottom};
}

HRESULT STDMETHODCALLTYPE controller_view(ControllerI* self, ICoreWebView2** value) {
  ENTER_USABLE(Controller, "get_CoreWebView2");
  log_call(o, "get_CoreWebView2");
  return hand_out(o->view, value);
}
HRESULT STDMETHODCALLTYPE controller_put_bounds(ControllerI* self, RECT bounds) {
  ENTER_USABLE(Controller, "put_Bounds");
  RECT client{};
  GetClientRect(o->parent, &client);
  log_call(o, "put_Bounds", json{{"bounds", rect_json(bounds)}, {"client", rect_json(client)}});
  o->bounds = bounds;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE controller_get_bounds(ControllerI* self, RECT* bounds) {
  ENTER_USABLE(Controller, "get_Bounds");
  *bounds = o->bounds;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE controller_put_visible(ControllerI* self, BOOL value) {
  ENTER_USABLE(Controller, "put_IsVisible");
  log_call(o, "put_IsVisible", json{{"visible", value != FALSE}});
  o->visible = value;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE controller_get_visible(ControllerI* self, BOOL* value) {
  ENTER_USABLE(Controller, "get_IsVisible");
  *value = o->visible;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE controller_move_focus(ControllerI* self,
                                                COREWEBVIEW2_MOVE_FOCUS_REASON reason) {
  ENTER_USABLE(Controller, "MoveFocus");
  log_call(o, "MoveFocus", json{{"reason", static_cast<int>(reason)}});
  return S_OK;
}
HRESULT STDMETHODCALLTYPE controller_parent_moved(ControllerI* self) {
  ENTER_USABLE(Controller, "NotifyParentWindowPositionChanged");
  log_call(o, "NotifyParentWindowPositionChanged");
  return S_OK;
}
HRESULT STDMETHODCALLTYPE controller_get_parent(ControllerI* self, HWND* value) {
  ENTER_USABLE(Controller, "get_ParentWindow");
  *value = o->parent;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE controller_close(ControllerI* self) {
  auto* o = reinterpret_cast<Controller*>(self);
  if (!enter(o, "Close"))
    return E_UNEXPECTED;
  log_call(o, "Close");
  close_controller(o);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE controller_put_background(ControllerI* self, COREWEBVIEW2_COLOR colour) {
  ENTER_USABLE(Controller, "put_DefaultBackgroundColor");
  log_call(o, "put_DefaultBackgroundColor",
           json{{"argb", json{colour.A, colour.R, colour.G, colour.B}}});
  o->background = colour;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE controller_get_background(ControllerI* self, COREWEBVIEW2_COLOR* colour) {
  ENTER_USABLE(Controller, "get_DefaultBackgroundColor");
  *colour = o->background;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE controller_put_drop(ControllerI* self, BOOL value) {
  ENTER_USABLE(Controller, "put_AllowExternalDrop");
  log_call(o, "put_AllowExternalDrop", json{{"value", value != FALSE}});
  o->allow_drop = value;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE controller_get_drop(ControllerI* self, BOOL* value) {
  ENTER_USABLE(Controller, "get_AllowExternalDrop");
  *value = o->allow_drop;
  return S_OK;
}

Controller* make_controller(Environment* environment, HWND parent) {
  static const auto vtbl = [] {
    auto v = make_vtbl<ICoreWebView2Controller4Vtbl, ICoreWebView2Controller4>();
    v.get_CoreWebView2 = &controller_view;
    v.put_Bounds = &controller_put_bounds;
    v.get_Bounds = &controller_get_bounds;
    v.put_IsVisible = &controller_put_visible;
    v.get_IsVisible = &controller_get_visible;
    v.MoveFocus = &controller_move_focus;
    v.NotifyParentWindowPositionChanged = &controller_parent_moved;
    v.get_ParentWindow = &controller_get_parent;
    v.Close = &controller_close;
    v.put_DefaultBackgroundColor = &controller_put_background;
    v.get_DefaultBackgroundColor = &controller_get_background;
    v.put_AllowExternalDrop = &controller_put_drop;
    v.get_AllowExternalDrop = &controller_get_drop;
    SET_EVENT(v, Controller, ZoomFactorChanged);
    SET_EVENT(v, Controller, MoveFocusRequested);
    SET_EVENT(v, Controller, GotFocus);
    SET_EVENT(v, Controller, LostFocus);
    SET_EVENT(v, Controller, AcceleratorKeyPressed);
    return v;
  }();
  static const IID* const kVersions[] = {
      &IID_ICoreWebView2Controller, &IID_ICoreWebView2Controller2, &IID_ICoreWebView2Controller3,
      &IID_ICoreWebView2Controller4};
  auto* c = make<Controller>("ICoreWebView2Controller",
                             versions_up_to(kVersions, scenario().config.controller_version));
  c->vtbl = &vtbl;
  c->last_release = &controller_gone;
  c->environment = environment;
  c->parent = parent;
  c->view = make_view(c);  // the controller's
  environment->controllers.push_back(c);
  return c;
}

}  // namespace zyne::webview2_double
