#pragma once

// Which mouse button is the user's primary one. The system's button state reports the physical
// buttons, so a user who swapped the buttons (left-handed settings) presses the right one to
// click and drag.

namespace zyne::host {

// The Win32 virtual-key codes of the two physical buttons (VK_LBUTTON, VK_RBUTTON), kept here so
// the choice can be tested without the system's headers.
inline constexpr int kLeftButtonKey = 0x01;
inline constexpr int kRightButtonKey = 0x02;

// The virtual key of the primary button; `buttons_swapped` is what SM_SWAPBUTTON reports.
constexpr int primary_button_key(bool buttons_swapped) {
  return buttons_swapped ? kRightButtonKey : kLeftButtonKey;
}

}  // namespace zyne::host
