#include "host/shell/window_icon.h"

#include <algorithm>
#include <cmath>

namespace zyne::host {
namespace {

// Coverage of a sample point by the tile: a square with rounded corners, inset by one pixel.
bool in_tile(double x, double y) {
  constexpr double kLow = 1.0;
  constexpr double kHigh = 31.0;
  constexpr double kRadius = 7.0;
  if (x < kLow || x > kHigh || y < kLow || y > kHigh) {
    return false;
  }
  const double cx = std::clamp(x, kLow + kRadius, kHigh - kRadius);
  const double cy = std::clamp(y, kLow + kRadius, kHigh - kRadius);
  return std::hypot(x - cx, y - cy) <= kRadius;
}

// Distance from a point to the segment a–b.
double segment_distance(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax;
  const double dy = by - ay;
  const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// The "Z": top bar, diagonal, bottom bar.
bool in_mark(double x, double y) {
  constexpr double kHalfStroke = 1.9;
  return segment_distance(x, y, 10, 10, 22, 10) <= kHalfStroke ||
         segment_distance(x, y, 22, 10, 10, 22) <= kHalfStroke ||
         segment_distance(x, y, 10, 22, 22, 22) <= kHalfStroke;
}

unsigned char channel(double value) {
  return static_cast<unsigned char>(std::lround(std::clamp(value, 0.0, 255.0)));
}

}  // namespace

std::array<unsigned char, kIconSize * kIconSize * 4> window_icon_rgba() {
  std::array<unsigned char, kIconSize * kIconSize * 4> pixels{};
  constexpr int kSamples = 4;  // per axis, for smooth edges
  for (int row = 0; row < kIconSize; ++row) {
    for (int col = 0; col < kIconSize; ++col) {
      double tile = 0;
      double mark = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const double x = col + (sx + 0.5) / kSamples;
          const double y = row + (sy + 0.5) / kSamples;
          if (in_tile(x, y)) {
            tile += 1;
            mark += in_mark(x, y) ? 1 : 0;
          }
        }
      }
      tile /= kSamples * kSamples;
      mark /= kSamples * kSamples;
      // A diagonal gradient from a light to a deep blue under the white mark.
      const double t = (row + col) / (2.0 * (kIconSize - 1));
      const double blend = tile > 0 ? mark / tile : 0;
      const double r = (0x38 + t * (0x1d - 0x38)) * (1 - blend) + 255 * blend;
      const double g = (0xa0 + t * (0x4e - 0xa0)) * (1 - blend) + 255 * blend;
      const double b = (0xf0 + t * (0xd8 - 0xf0)) * (1 - blend) + 255 * blend;
      unsigned char* pixel = &pixels[static_cast<std::size_t>((row * kIconSize + col) * 4)];
      pixel[0] = channel(r);
      pixel[1] = channel(g);
      pixel[2] = channel(b);
      pixel[3] = channel(tile * 255);
    }
  }
  return pixels;
}

}  // namespace zyne::host
