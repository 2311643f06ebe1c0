// The pop and zoom demonstrations: four windows popped onto the screen, then five zoomed ones.
#include "console/timing.h"
#include "toolkit/bios.h"
#include "toolkit/state.h"
#include "toolkit/windows.h"
#include "windemo/windemo.h"

void PopDemo(Console& c) {
  OpenWindow(c, 8, 8, 10, 65, MakeAttr(15, 5), MakeAttr(15, 5), 2, 0x00, 1, 0);
  WinPrintCentered(c, 3, "Windows can be popped");
  WinPrintCentered(c, 4, "onto the screen.");
  ConDelay(c, 2);
  OpenWindow(c, 5, 5, 10, 50, MakeAttr(0, 2), MakeAttr(14, 2), 2, 0x08, 1, 0);
  ConDelay(c, 2);
  OpenWindow(c, 13, 15, 10, 60, MakeAttr(1, 3), MakeAttr(15, 3), 3, 0x08, 1, 0);
  ConDelay(c, 2);
  OpenWindow(c, 7, 33, 10, 45, MakeAttr(14, 5), MakeAttr(14, 5), 1, 0x08, 1, 0);
  PressAnyKey(c);
  for (int i = 0; i < 4; ++i) CloseWindow(c);
}

// Each zoomed window grows more slowly than the one before; the last speed stays for the run.
void ZoomDemo(Console& c) {
  int& zoom_delay = Toolkit(c).ZoomDelay;
  OpenWindow(c, 8, 8, 10, 65, MakeAttr(15, 5), MakeAttr(15, 5), 2, 0x00, 1, 0);
  WinPrintCentered(c, 3, "Windows can be zoomed");
  WinPrintCentered(c, 4, "onto the screen.");
  ConDelay(c, 2);
  zoom_delay = 0;
  OpenWindow(c, 5, 5, 10, 50, MakeAttr(0, 2), MakeAttr(14, 2), 2, 0x08, 1, 1);
  ConDelay(c, 2);
  zoom_delay = 10000;
  OpenWindow(c, 13, 15, 10, 60, MakeAttr(1, 3), MakeAttr(15, 3), 3, 0x08, 1, 1);
  ConDelay(c, 2);
  zoom_delay = 20000;
  OpenWindow(c, 7, 33, 10, 45, MakeAttr(14, 5), MakeAttr(14, 5), 1, 0x08, 1, 1);
  ConDelay(c, 2);
  zoom_delay = 30000;
  OpenWindow(c, 7, 20, 12, 40, MakeAttr(15, 4), MakeAttr(14, 4), 2, 0x08, 1, 1);
  WinPrintCentered(c, 5, "HOW ABOUT THAT !!!");
  PressAnyKey(c);
  for (int i = 0; i < 5; ++i) CloseWindow(c);
}
