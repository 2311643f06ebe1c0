// The scrolling demonstration: a viewport that scrolls as greet's does, BIOS scrolls up and
// down of other rows and of the whole screen, a clear in colour with runs of blanks and of one
// character, and printing that scrolls; each stage ends at a key wait with its name on row 25.
#include "demo/scrolldemo.h"

#include <string>

#include "console/keys.h"
#include "console/machine_access.h"
#include "console/screen.h"
#include "demo/screendemo.h"
#include "toolkit/screen.h"

namespace {

// INT 10h function 06h (lines > 0) or 07h (lines < 0) on rows and columns counted from 1.
void BiosScroll(Console& c, int top, int left, int bottom, int right, int lines, int attr) {
  int n = lines < 0 ? -lines : lines;
  ConRegSet(c, reg::kAX, (lines < 0 ? 0x0700 : 0x0600) | (n & 0xFF));
  ConRegSet(c, reg::kBX, (attr & 0xFF) << 8);
  ConRegSet(c, reg::kCX, (top - 1) << 8 | (left - 1));
  ConRegSet(c, reg::kDX, (bottom - 1) << 8 | (right - 1));
  ConInterrupt(c, 0x10);
}

void Stage(Console& c, const std::string& name) {
  WriteAt(c, 25, 1, name + std::string(80 - name.size(), ' '), 0x70);
  ConLocate(c, 25, int(name.size()) + 1);
  ConWaitKey(c);
}

}  // namespace

void ScrollDemoMain(Console& c) {
  ScreenDemoText(c);
  // Rows 11-18 scroll up a line at a time, a new line at their foot each time, the keyboard
  // tested between: a frame for each.
  for (int i = 0; i < 40; ++i) {
    BiosScroll(c, 11, 1, 18, 80, 1, 0x07);
    WriteAt(c, 18, 1 + i, "Hit any key " + std::to_string(i), 0x07);
    ConLocate(c, 19, 1);
    ConKeyWaiting(c);
  }
  Stage(c, "Stage 1: the viewport scrolled.");
  BiosScroll(c, 3, 1, 9, 80, -2, 0x4E);
  WriteAt(c, 3, 5, "Two rows came in at the top.", 0x4E);
  BiosScroll(c, 1, 1, 24, 80, 3, 0x1F);
  BiosScroll(c, 5, 11, 15, 50, 1, 0x20);  // not whole rows
  Stage(c, "Stage 2: down, the whole screen up, part of some rows.");
  ConColor(c, 14, 2);
  ConCls(c);
  WriteAt(c, 4, 6, "Text, then blanks to the end in another colour", 0x4F);
  WriteAt(c, 4, 52, std::string(29, ' '), 0x40);
  WriteAt(c, 8, 1, std::string(60, '\xCD'), 0x2E);
  WriteAt(c, 9, 11, "a" + std::string(20, ' ') + "b", 0x2E);
  WriteAt(c, 10, 1, std::string(30, ' '), 0x70);
  Stage(c, "Stage 3: cleared in colour.");
  ConColor(c, 15, 1);
  ConLocate(c, 1, 1);
  for (int i = 1; i <= 30; ++i) {
    ConPrint(c, "Printed line " + std::to_string(i));
    ConNewLine(c);
    ConKeyWaiting(c);
  }
  Stage(c, "Stage 4: printing scrolled.");
}

Program ScrollDemoProgram() { return {"scrolldemo", ProgramKind::Screen, ScrollDemoMain}; }
