// The shadows pull-down and its screens: each shadow family on a left and a right window.
#include <string>

#include "console/timing.h"
#include "toolkit/menus.h"
#include "toolkit/windows.h"
#include "windemo/windemo.h"

namespace {

// Drives the shadows pull-down: the menu choice indexes a table of screens, and one routine draws
// whichever entry it is given. Two further choices change no screen but rewrite the menu's own
// item flags, which live in WindemoState and so outlast the pull-down.
struct ShadowScreen {
  const char* title;
  int style, shadow_attr, left_kind, right_kind;
  bool labels;
};

// Entry 0 is a blank filler so that menu choices 1-6 index the table directly.
constexpr ShadowScreen kShadowScreens[7] = {
    {},
    {" FLAT ", 1, 0x00, 0, 0, false},
    {" REATTRIBUTE ", 2, 0x08, 1, 2, true},
    {" SOLID ", 2, 0x00, 3, 4, true},
    {" LT. HATCH ", 2, 0x70, 5, 6, true},
    {" MED. HATCH ", 2, 0x70, 7, 8, true},
    {" HEAVY HATCH ", 2, 0x70, 9, 10, true},
};

void ShowShadowScreen(Console& c, const ShadowScreen& s) {
  OpenWindow(c, 10, 4, 7, 74, 0x5F, 0x5F, 2, 0x00, 0, 0);
  TitleWindow(c, 2, 0x5F, s.title);
  OpenWindow(c, 11, 8, 10, 30, 0x3F, 0x30, s.style, s.shadow_attr, s.left_kind, 0);
  if (s.labels) {
    WinPrintCentered(c, 7, "Left Shadow");
    ConDelay(c, 2);
  }
  OpenWindow(c, 11, 43, 10, 30, 0x7F, 0x71, s.style, s.shadow_attr, s.right_kind, 0);
  if (s.labels) WinPrintCentered(c, 7, "Right Shadow");
  PressAnyKey(c);
  // Closes all three windows opened above: the backdrop, the left one and the right one.
  for (int i = 0; i < 3; ++i) CloseWindow(c);
}

}  // namespace

void ShadowsDemo(Console& c, WindemoState& w) {
  OpenWindow(c, 2, 32, 10, 23, 0x70, 0x70, 1, 0x08, 1, 0);
  for (;;) {
    int remembered = 1;
    PopMenu(c, w.ShadowItems, w.ShadowFlags, 8, w.ShadowChoice, remembered, kMenuBarAttr, kMenuHotAttr,
            kMenuDisabledAttr, 1, -1);
    if (w.ShadowChoice >= 1 && w.ShadowChoice <= 6) {
      ShowShadowScreen(c, kShadowScreens[w.ShadowChoice]);
    } else if (w.ShadowChoice == 7) {
      // Flags count from 0 and items from 1, so [2] and [5] are items 3 and 6.
      w.ShadowFlags[2] = w.ShadowFlags[5] = '1';
    } else if (w.ShadowChoice == 8) {
      w.ShadowFlags[2] = w.ShadowFlags[5] = '0';
    } else {
      break;  // Esc, or Left or Right to the neighbouring bar item
    }
  }
  CloseWindow(c);
}
