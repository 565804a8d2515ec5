#pragma once

#include <array>
#include <cstddef>

namespace zyne::host {

inline constexpr int kIconSize = 32;

// The window and taskbar icon: a white "Z" on a rounded blue tile, 32 × 32 pixels of 8-bit
// RGBA, row by row from the top, not premultiplied.
std::array<unsigned char, kIconSize * kIconSize * 4> window_icon_rgba();

}  // namespace zyne::host
