// The title screen that opens the demonstration and the farewell screen that ends it.
#include <string>

#include "console/format.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/timing.h"
#include "toolkit/bios.h"
#include "toolkit/state.h"
#include "toolkit/windows.h"
#include "windemo/windemo.h"

namespace {

// The title box stays this long unless a key ends it (the keyboard is polled meanwhile).
constexpr double kTitleSeconds = 3;

std::string AdapterName(int code) {
  switch (code) {
    case kMonoAdapter: return "MONO";
    case kCgaAdapter: return "CGA";
    case kEgaAdapter: return "EGA";
    case kMcgaAdapter: return "MCGA";
    case kVgaAdapter: return "VGA";
    default: return "";
  }
}

// Polls the keyboard until a key is waiting or the title time has passed.
void TitleWait(Console& c) {
  const double start = ConTimer(c);
  while (!ConKeyWaiting(c)) {
    double passed = ConTimer(c) - start;
    if (passed < 0) passed += 86400;  // the timer passed midnight
    if (passed >= kTitleSeconds) return;
  }
}

}  // namespace

void TitleScreen(Console& c) {
  OpenWindow(c, 1, 1, 25, 80, 0x70, 0x70, 0, 0, 0, 0);
  DrawBox(c, 2, 1, 23, 80, 0x17, 0x17, 1, 0, 0, 0);
  OpenWindow(c, 5, 20, 11, 40, 0x70, 0x71, 2, 0, 0, 0);
  WinPrintCentered(c, 2, "RE200");
  WinPrintCentered(c, 3, AdapterName(MonitorType(c)) + " monitor in video mode " + NumberText(GetVideoMode(c)));
  WinPrintCentered(c, 4, Toolkit(c).MousePresent ? "Mouse present and active." : "No mouse present");
  WinPrintCentered(c, 5, "Windows that pop, zoom and shadow,");
  WinPrintCentered(c, 6, "menus, pick lists and typed fields,");
  WinPrintCentered(c, 7, "drawn straight into video memory.");
  TitleWait(c);
  CloseWindow(c);
  // The key that ended the title, and one more behind it, never reach the menu.
  if (!ConInkey(c).empty()) ConInkey(c);
}

void FarewellScreen(Console& c, WindemoState& w) {
  CloseWindow(c);  // the full-screen window: the screen found at the start comes back
  ConCls(c);
  OpenWindow(c, 9, 16, 8, 52, 0x70, 0x71, 2, 0, 0, 0);
  WinPrintCentered(c, 3, " T X ");
  WinPrintCentered(c, 4, "2 0 0");
  ConDelay(c, 3);
  CloseWindow(c);
  w.QuitFlag = -1;
}
