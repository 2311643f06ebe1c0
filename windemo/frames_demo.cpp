// The frames screen: all seventeen frame styles at once, each in a titled, shadowed window.
#include <cstdio>

#include "toolkit/windows.h"
#include "windemo/windemo.h"

namespace {

struct FrameWindow {
  int top, left, background;
};

// Window n + 1 shows style n; neighbouring rows overlap by three rows.
constexpr FrameWindow kFrameWindows[17] = {
    {5, 15, 2},  {5, 34, 5},  {5, 53, 3},  {8, 5, 4},   {8, 24, 3},  {8, 43, 6},
    {8, 62, 5},  {11, 15, 2}, {11, 34, 7}, {11, 53, 4}, {14, 5, 7},  {14, 24, 6},
    {14, 43, 5}, {14, 62, 2}, {17, 15, 3}, {17, 34, 2}, {17, 53, 7},
};

}  // namespace

void FramesDemo(Console& c) {
  for (int style = 0; style <= 16; ++style) {
    const FrameWindow& f = kFrameWindows[style];
    const int attr = f.background * 16 + 15;
    const int shadow_attr = style == 0 ? 0x00 : 0x08;
    OpenWindow(c, f.top, f.left, 6, 15, attr, attr, style, shadow_attr, 1, 0);
    char title[16];
    std::snprintf(title, sizeof title, "[ Style %-2d]", style);
    TitleWindow(c, 2, f.background * 16 + 14, title);
  }
  PressAnyKey(c);
  for (int i = 0; i < 17; ++i) CloseWindow(c);
}
