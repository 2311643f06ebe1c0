// The demonstration's skeleton: start-up, the menu bar and its dispatch, the key prompt.
#include "windemo/windemo.h"

#include "toolkit/keys.h"
#include "toolkit/menus.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace {

// Runs the demonstration from start-up to farewell. WindemoMain prepares the windows, shows the
// title and fills the menu state, then loops: the switch turns BarChoice into a call of one
// screen, until FarewellScreen sets QuitFlag. Row 25 is shared, and PressAnyKey puts the help text
// back there after its prompt.
constexpr const char* kHelpLine =
    "             Use arrow keys to change selection - Return to select              ";
// Padded to 53 characters, the length of kHelpText, so that each, centred on row 25, fully covers
// the other.
constexpr const char* kPressKeyText = "             Press any key to continue...            ";
constexpr const char* kHelpText = "Use arrow keys to change selection - Return to select";

}  // namespace

void SetupMenus(WindemoState& w) {
  w.BarItems = {"", "Frames", "Titles", "Shadows", "Demos", "Quit"};
  w.BarFlags = "001110";
  w.BarChoice = 0;
  w.ShadowItems = {"",
                   "Flat         (   0)",
                   "Reattribute  (1, 2)",
                   "Solid        (3, 4)",
                   "Light Hatch  (5, 6)",
                   "Medium Hatch (7, 8)",
                   "Heavy Hatch  (9,10)",
                   "Activate Items 3,6 ",
                   "Deact. Items   3,6 "};
  // Character n goes with item n: the zeros stand at 3 and 6, the items the last two entries name.
  w.ShadowFlags = "11011011";
  w.ShadowChoice = 0;
  w.DemoItems = {"", "Pop Windows       ", "Zoom Windows      ", "File / List Window", "DOS Utilities     ",
                 "Field Input       "};
  w.DemoFlags = "11111";
  w.DemoChoice = 0;
}

void PressAnyKey(Console& c) {
  PrintCentered(c, 25, 1, 80, kPressKeyText, kPressKeyAttr);
  std::string typed, extended;
  GetKey(c, typed, extended);
  PrintCentered(c, 25, 1, 80, kHelpText, kHelpAttr);
}

void WindemoMain(Console& c) {
  InitWindows(c);
  TitleScreen(c);
  WindemoState w;
  SetupMenus(w);
  w.QuitFlag = 0;
  WriteAt(c, 25, 1, kHelpLine, kHelpAttr);
  while (!w.QuitFlag) {
    int remembered = 1;
    BarMenu(c, w.BarItems, w.BarFlags, 5, w.BarChoice, remembered, kMenuBarAttr, kMenuHotAttr, -1, 8, 0);
    switch (w.BarChoice) {
      case 1: FramesDemo(c); break;
      case 2: TitlesDemo(c); break;
      case 3: ShadowsDemo(c, w); break;
      case 4: DemosMenu(c, w); break;
      // The first CloseWindow in there is for the full-screen window TitleScreen left open, so
      // every demonstration must close its own windows before returning.
      default: FarewellScreen(c, w); break;  // "Quit", or Esc on the bar
    }
  }
}

Program WindemoProgram() {
  return {"windemo", ProgramKind::Screen, WindemoMain, WindemoUsage()};
}
