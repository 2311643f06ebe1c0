// The titles screen: one window with a title in each of the six places.
#include "console/format.h"
#include "console/timing.h"
#include "toolkit/windows.h"
#include "windemo/windemo.h"

void TitlesDemo(Console& c) {
  OpenWindow(c, 8, 8, 10, 68, 0x5F, 0x5F, 2, 0x00, 1, 0);
  WinPrintCentered(c, 3, "Titles may be placed in any of six different locations");
  WinPrintCentered(c, 4, "and in any color attribute!");
  for (int i = 1; i <= 6; ++i) {
    TitleWindow(c, i, 0x50 + (i + 9), "[ LOCATION " + NumberText(i) + " ]");
    ConDelay(c, 1);
  }
  PressAnyKey(c);
  CloseWindow(c);
}
