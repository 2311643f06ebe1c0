// Prints coloured text that wraps and scrolls, opens a zoomed framed box with a shadow,
// waits for a key, restores the screen and waits again.
#include "demo/screendemo.h"

#include "console/keys.h"
#include "console/screen.h"
#include "toolkit/bios.h"
#include "toolkit/screen.h"

void ScreenDemoText(Console& c) {
  ConColor(c, 7, 1);
  ConCls(c);
  for (int i = 1; i <= 30; ++i) {
    ConColor(c, i % 15 + 1, 1);
    ConPrint(c, "Line " + std::to_string(i) + ": the quick brown fox jumps over the lazy dog.");
    if (i % 3 == 0) ConPrint(c, " This part runs on past column eighty, so the text wraps.");
    ConNewLine(c);
  }
}

void ScreenDemoMain(Console& c) {
  MouseReset(c);  // as a program with a mouse does: the terminal reports it from here on
  ScreenDemoText(c);
  ConColor(c, 14, 4);
  ConLocate(c, 25, 1);
  ConPrint(c, "Row 25 stays put \x01 \x02 \xB0\xB1\xB2\xDB \xCD\xBA");

  const int left = 20, top = 6, width = 40, height = 12;
  std::string save(size_t(SaveBytes(height, width, 2)), '\0');
  PaintWindow(c, 500, "\xC9\xBB\xC8\xBC\xBA\xCD", left, top, left + width, top + height, 0x1F, 0x1E,
              1, 0x08, 2, save);
  WriteAt(c, top + 2, left + 3, "A zoomed box with a shadow.", 0x1F);
  WriteAt(c, top + 4, left + 3, "Press a key to close it.", 0x1B);
  ConLocate(c, top + 6, left + 3);
  ConWaitKey(c);
  RestoreRect(c, top, left, height, width, 2, save);
  ConColor(c, 15, 1);
  ConLocate(c, 25, 60);
  ConPrint(c, "Press a key to end.");
  ConWaitKey(c);
}

Program ScreenDemoProgram() { return {"screendemo", ProgramKind::Screen, ScreenDemoMain}; }
