#pragma once

// The objects the recording runtime hands to the program, written against the C form of the
// SDK's WebView2.h (CINTERFACE): each object is a vtable pointer followed by its state, so one
// object can fill every slot of an interface's vtable, implemented or not, without a C++ class
// that would have to override the whole interface.
//
// Every object counts its references and is never freed: after its last release it stays as a
// tombstone, so a later call is caught and reported instead of reading freed memory.

#ifndef CINTERFACE
#error "build the recording runtime with CINTERFACE"
#endif

#include <windows.h>
// After windows.h:
#include <WebView2.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/wide_text.h"

namespace zyne::webview2_double {

struct Object;

// What happens once the last reference of an object is gone: it lets go of what it held.
using LastRelease = void (*)(Object*);

// The state every object shares. `vtbl` must stay the first member: a pointer to the object is
// its interface pointer.
struct Object {
  const void* vtbl = nullptr;
  const char* kind = "";
  std::vector<const IID*> interfaces;  // what QueryInterface answers besides IUnknown
  long references = 1;                 // the creator's, the runtime itself
  long held_by_runtime = 1;            // of `references`, those the runtime itself holds
  bool released = false;               // the last reference went: any call is a fault
  LastRelease last_release = nullptr;
};

// Registers a new object (one reference, the runtime's own until it hands it over) for the leak
// check at exit.
void track(Object* object);

// The runtime's own hold on an object it keeps (an event's arguments while handlers run, the
// controller's view): counted, but not a leak of the program's.
void hold(Object* object);
void unhold(Object* object);

// Checks the call: on the window thread, on a live object. False (and a fault in the log) when
// the object is already gone; the method then does nothing.
bool enter(Object* object, const char* method);

// Writes a line about a call of the program to the log.
void log_call(Object* object, const char* method, nlohmann::json args = nlohmann::json::object());

HRESULT object_query(Object* object, REFIID iid, void** out);
ULONG object_add_ref(Object* object);
ULONG object_release(Object* object);

template <typename Interface>
HRESULT STDMETHODCALLTYPE query_interface(Interface* self, REFIID iid, void** out) {
  return object_query(reinterpret_cast<Object*>(self), iid, out);
}
template <typename Interface>
ULONG STDMETHODCALLTYPE add_ref(Interface* self) {
  return object_add_ref(reinterpret_cast<Object*>(self));
}
template <typename Interface>
ULONG STDMETHODCALLTYPE release(Interface* self) {
  return object_release(reinterpret_cast<Object*>(self));
}

// A method the runtime does not model: logged, answered E_NOTIMPL. One function per vtable slot
// so the log names the slot. Every slot of a vtable starts as one of these; on x64 the caller
// cleans up its own arguments, so a slot's real parameters do no harm to a function taking only
// the object.
void log_unmodelled(Object* object, std::size_t slot);
template <std::size_t Slot>
HRESULT STDMETHODCALLTYPE unmodelled(void* self) {
  log_unmodelled(static_cast<Object*>(self), Slot);
  return E_NOTIMPL;
}

using SlotFunction = HRESULT(STDMETHODCALLTYPE*)(void*);
template <std::size_t... Slots>
void fill_slots(SlotFunction* slots, std::index_sequence<Slots...>) {
  ((slots[Slots] = &unmodelled<Slots>), ...);
}

// A vtable whose every slot is unmodelled but IUnknown's; the caller sets the modelled ones.
template <typename Vtbl, typename Interface>
Vtbl make_vtbl() {
  constexpr std::size_t kSlots = sizeof(Vtbl) / sizeof(SlotFunction);
  static_assert(sizeof(Vtbl) == kSlots * sizeof(SlotFunction));
  SlotFunction slots[kSlots];
  fill_slots(slots, std::make_index_sequence<kSlots>());
  Vtbl vtbl;
  std::memcpy(&vtbl, slots, sizeof vtbl);
  vtbl.QueryInterface = &query_interface<Interface>;
  vtbl.AddRef = &add_ref<Interface>;
  vtbl.Release = &release<Interface>;
  return vtbl;
}

// A method's name as a template argument: one function template then fills every slot of its
// kind (a setting's getter, an event's add_) and the log still names the slot.
template <std::size_t N>
struct Name {
  char text[N];
  constexpr Name(const char (&name)[N]) { std::copy_n(name, N, text); }
};

// The versions of an interface an object offers: the first `newest` of `versions` (oldest first,
// at least one), as an older runtime knows nothing of the newer ones.
template <std::size_t N>
std::vector<const IID*> versions_up_to(const IID* const (&versions)[N], int newest) {
  const auto offered = static_cast<std::size_t>(std::clamp(newest, 1, static_cast<int>(N)));
  return {versions, versions + offered};
}

// A text of the program's, for the log: one it left out (null) is empty.
inline std::string utf8(const wchar_t* text) {
  return text == nullptr ? std::string() : platform::win32::to_utf8(text);
}
// A copy in CoTaskMem memory, as WebView2 hands out texts.
wchar_t* co_task_text(const std::wstring& text);

}  // namespace zyne::webview2_double
