#include "host/shell/window_placement.h"

#include <gtest/gtest.h>

#include "host/shell/shell.h"

namespace zyne::host {

// Found by GoogleTest through the argument's namespace, so a failure shows the rectangles.
void PrintTo(const ScreenRect& r, std::ostream* out) {
  *out << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}

namespace {

constexpr ScreenSize kPage{WindowSettings::kWidth, WindowSettings::kHeight};
constexpr ScreenSize kMinimum{WindowSettings::kMinWidth, WindowSettings::kMinHeight};

TEST(WindowPlacementTest, ScalesAsMulDivRounds) {
  EXPECT_EQ(scale_to_dpi(1180, 96), 1180);
  EXPECT_EQ(scale_to_dpi(1180, 120), 1475);
  EXPECT_EQ(scale_to_dpi(760, 168), 1330);
  EXPECT_EQ(scale_to_dpi(1, 144), 2);  // 1.5 rounds away from zero
  EXPECT_EQ(scale_to_dpi(-1, 144), -2);
  EXPECT_EQ(outer_window_size(kPage, WindowFrame{144, 12}), (ScreenSize{1794, 1152}));
}

// Work areas as Windows reports them: the screen less its taskbar (40 logical pixels high at the
// bottom unless said otherwise), scaled; borders as the system metrics give them at that DPI.
TEST(WindowPlacementTest, FirstRectangleStaysInsideTheWorkArea) {
  const struct {
    const char* screen;
    ScreenRect work;
    WindowFrame frame;
    ScreenRect outer;
    bool maximised;
  } cases[] = {
      {"1080p at 100 %", {0, 0, 1920, 1040}, {96, 8}, {362, 140, 1558, 908}, false},
      {"1080p at 125 %", {0, 0, 1920, 1030}, {120, 10}, {212, 40, 1707, 1000}, false},
      // Centred it would start at y = -66: shrunk to the work area's height instead.
      {"1080p at 150 %", {0, 0, 1920, 1008}, {144, 12}, {63, 0, 1857, 1008}, false},
      // Centred it would start at y = -20.
      {"768p at 100 %", {0, 0, 1366, 728}, {96, 8}, {85, 0, 1281, 728}, false},
      {"4K at 150 %", {0, 0, 3840, 2088}, {144, 12}, {1023, 474, 2817, 1626}, false},
      {"a monitor left of the primary one",
       {-1920, 0, 0, 1040},
       {96, 8},
       {-1558, 140, -362, 908},
       false},
      {"a monitor above the primary one at 150 %",
       {0, -1080, 1920, -72},
       {144, 12},
       {63, -1080, 1857, -72},
       false},
      {"taskbar at the left", {62, 0, 1920, 1080}, {96, 8}, {393, 160, 1589, 928}, false},
      {"taskbar at the right", {0, 0, 1858, 1080}, {96, 8}, {331, 160, 1527, 928}, false},
      {"taskbar at the top at 150 %", {0, 72, 1920, 1080}, {144, 12}, {63, 72, 1857, 1080}, false},
      {"the minimum height just fits", {0, 0, 1920, 972}, {144, 12}, {63, 0, 1857, 972}, false},
      {"the minimum width just fits", {0, 0, 1494, 1008}, {144, 12}, {0, 0, 1494, 1008}, false},
      // Not even the minimum fits: maximised, restoring to the minimum, centred where it fits.
      {"one pixel too narrow for the minimum",
       {0, 0, 1493, 1008},
       {144, 12},
       {0, 24, 1494, 996},
       true},
      {"720p at 150 %", {0, 0, 1280, 672}, {144, 12}, {0, 0, 1494, 972}, true},
      {"800 x 600 left of the primary one",
       {-800, -600, 0, -40},
       {96, 8},
       {-800, -600, 196, 48},
       true},
  };
  for (const auto& c : cases) {
    const FirstPlacement placement = first_window_placement(c.work, c.frame, kPage, kMinimum);
    EXPECT_EQ(placement.outer, c.outer) << c.screen;
    EXPECT_EQ(placement.maximised, c.maximised) << c.screen;
    if (!c.maximised) {
      EXPECT_GE(placement.outer.left, c.work.left) << c.screen;
      EXPECT_GE(placement.outer.top, c.work.top) << c.screen;
      EXPECT_LE(placement.outer.right, c.work.right) << c.screen;
      EXPECT_LE(placement.outer.bottom, c.work.bottom) << c.screen;
    }
  }
}

TEST(WindowPlacementTest, MaximisedLeavesAPixelAtEachAutoHideTaskbar) {
  const ScreenRect full{0, 0, 1920, 1080};
  const ScreenRect second{-2560, -200, 0, 1240};
  const struct {
    const char* setup;
    ScreenRect monitor;
    ScreenRect work;
    AutoHideEdges auto_hide;
    ScreenRect page;
  } cases[] = {
      {"a taskbar that stays", full, {0, 0, 1920, 1040}, {}, {0, 0, 1920, 1040}},
      {"auto-hide at the bottom", full, full, {.bottom = true}, {0, 0, 1920, 1079}},
      {"auto-hide at the top", full, full, {.top = true}, {0, 1, 1920, 1080}},
      {"auto-hide at the left of a second monitor",
       second,
       second,
       {.left = true},
       {-2559, -200, 0, 1240}},
      {"auto-hide at the right of a second monitor",
       second,
       second,
       {.right = true},
       {-2560, -200, -1, 1240}},
      {"no taskbar on a second monitor", second, second, {}, second},
      // Another bar already keeps that edge free: the work area stops short of it.
      {"auto-hide behind a docked bar",
       full,
       {0, 0, 1920, 1040},
       {.bottom = true},
       {0, 0, 1920, 1040}},
      {"auto-hide on every edge", full, full, {true, true, true, true}, {1, 1, 1919, 1079}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(maximised_page_area(c.monitor, c.work, c.auto_hide), c.page) << c.setup;
  }
}

}  // namespace
}  // namespace zyne::host
