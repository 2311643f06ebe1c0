// The greeting demonstration: banner, bouncing "Hit any key" line in a viewport scrolled through
// the BIOS, a formatted number, the name prompt and the greeting.
#include "greet/greet.h"

#include <cmath>

#include "console/channel.h"
#include "console/format.h"
#include "console/input.h"
#include "console/keys.h"
#include "console/machine_access.h"
#include "console/screen.h"
#include "console/timing.h"

// Packs a text attribute: bits 0-3 foreground, bits 4-6 background, bit 7 blink, asked for by a
// foreground of 16 to 31. ColorAttr(20, 1) is 16 + 4 + 128 = 148.
int ColorAttr(int fg, int bg) { return (bg % 8) * 16 + fg % 16 + (fg > 15 ? 128 : 0); }

// Undoes ColorAttr for attributes 0 to 255: 148 leaves 20 after the blink bit, so fg = 4 + 16 = 20
// and bg = 1.
void SplitAttr(int attribute, int& fg, int& bg) {
  if (attribute > 127) {
    fg = (attribute - 128) % 16 + 16;
    bg = (attribute - 128) / 16;
  } else {
    fg = attribute % 16;
    bg = attribute / 16;
  }
}

void BiosScrollUp(Console& c, int top, int bottom, int left, int right, int attribute, int lines) {
  // AL holds the line count, and 0 makes the BIOS blank the whole window, which BlankView relies
  // on.
  ConRegSet(c, reg::kAX, 0x0600 | (lines & 0xFF));
  ConRegSet(c, reg::kBX, (attribute & 0xFF) << 8);
  ConRegSet(c, reg::kCX, ((top - 1) & 0xFF) << 8 | (left & 0xFF));
  ConRegSet(c, reg::kDX, (bottom & 0xFF) << 8 | (right & 0xFF));
  ConInterrupt(c, 0x10);
}

namespace {

void BlankView(Console& c, GreetState& g) { BiosScrollUp(c, g.ViewTop, g.ViewBottom, 0, 79, g.ViewAttr, 0); }

void ViewColor(Console& c, GreetState& g) {
  int fg, bg;
  SplitAttr(g.ViewAttr, fg, bg);
  ConColor(c, fg, bg);
}

// The row to print on: a row above the viewport beeps and becomes its top; while the row is
// past the room for n more lines the viewport scrolls up by n.
int ViewRowFor(Console& c, GreetState& g, int n) {
  // With rows 11 to 17 and n = 1, a cursor on row 19 scrolls once and gives row 18. That is still
  // inside the scrolled area, because the bottom goes to the BIOS as its 0-based row 17.
  int r = ConCsrLin(c);
  if (r < g.ViewTop) {
    ConBeep(c, 1);
    r = g.ViewTop;
  }
  while (r >= g.ViewBottom + n + 1) {
    BiosScrollUp(c, g.ViewTop, g.ViewBottom, 0, 79, g.ViewAttr, n);
    --r;
  }
  return r;
}

}  // namespace

void ViewRows(Console& c, GreetState& g, int top, int bottom) {
  g.ViewTop = top;
  g.ViewBottom = bottom;
  g.ViewActive = -1;
  // A top or bottom below 1 switches the viewport off; ViewClear then clears the whole screen, and
  // ViewNewLine and ViewLocate do nothing.
  if (top < 1 || bottom < 1) {
    g.ViewActive = 0;
    return;
  }
  // Blanking uses ViewAttr, so the caller sets that colour before calling ViewRows.
  BlankView(c, g);
  ConLocate(c, g.ViewTop, 1);
}

void ViewClear(Console& c, GreetState& g) {
  if (g.ViewActive) BlankView(c, g);
  else ConCls(c);
}

void ViewPrint(Console& c, GreetState& g, const std::string& text) {
  if (g.ViewActive) {
    const int col = ConPos(c);
    // A text of 80 or more characters runs past one row and is counted as two lines.
    const int n = text.size() > 79 ? 2 : 1;
    const int r = ViewRowFor(c, g, n);
    ConLocate(c, r, col);
  }
  ViewColor(c, g);
  ConPrint(c, text);
  ConNewLine(c);
}

// Moves no line down by itself: it brings a cursor that has left the viewport back into it,
// scrolling if needed, and keeps the column.
void ViewNewLine(Console& c, GreetState& g) {
  if (!g.ViewActive) return;
  const int col = ConPos(c);
  const int r = ViewRowFor(c, g, 1);
  ConLocate(c, r, col);
}

void ViewLocate(Console& c, GreetState& g, int row, int col) {
  if (!g.ViewActive) return;
  // A row counts from the viewport's top, so row 3 with ViewTop 11 is screen row 13; -1 keeps the
  // current row or column.
  int r = row == -1 ? ConCsrLin(c) : row + g.ViewTop - 1;
  const int cl = col == -1 ? ConPos(c) : col;
  if (r < g.ViewTop) {
    ConBeep(c, 1);
    r = g.ViewTop;
  }
  ConLocate(c, r, cl);
}

void GreetMain(Console& c) {
  GreetState g;
  ConColor(c, 0, 7);
  ConCls(c);

  std::string banner;
  // Seven times 11 characters is 77, so from column 3 the banner ends in column 79 and does not
  // wrap.
  for (int i = 0; i < 7; ++i) banner += "PrismBASIC ";
  for (int row = 1; row <= 25; ++row) {
    ConLocate(c, row, 3);
    ConPrint(c, banner);
    if (row <= 23) ConNewLine(c);  // rows 24 and 25 end without a line feed, so nothing scrolls
  }

  g.ViewAttr = ColorAttr(7, 0);
  ViewRows(c, g, 11, 17);
  ViewClear(c, g);

  g.BounceColumn = 1;
  while (!ConKeyWaiting(c)) {
    // The direction turns before the step, which keeps BounceColumn within 1 to 65.
    if (g.BounceColumn == 65) g.BounceUp = 0;
    if (g.BounceColumn == 1) g.BounceUp = -1;
    g.BounceColumn += g.BounceUp ? 1 : -1;
    std::string line(79, ' ');
    const std::string message = "Hit any key" + NumberText(g.BounceColumn);
    line.replace(size_t(g.BounceColumn - 1), message.size(), message);
    // The replacement can lengthen the line when the message reaches its end; cutting it back to
    // 79 keeps ViewPrint at one row.
    line.resize(79);
    ViewPrint(c, g, line);
  }

  // Takes the key that ended the loop, so it does not become part of the name typed below.
  ConInkey(c);
  ViewNewLine(c, g);
  ViewLocate(c, g, -1, 2);
  // Rounding gives 18754, which fits 16 bits; the fraction is gone before formatting, so both
  // decimals print as zeros.
  const int16_t shown = int16_t(std::lround(kShownNumber));
  ConPrint(c, "A formatted");
  ConNextZone(c);
  ConPrint(c, " number is ");
  ConPrintUsing(c, "#########.##", {shown});
  ConNewLine(c);

  ViewNewLine(c, g);
  ViewLocate(c, g, -1, 2);
  g.UserName = ConInput(c, "What is your name").Field();

  ViewNewLine(c, g);
  ViewLocate(c, g, -1, 2);
  ConPrint(c, "Hello ");
  ConPrint(c, g.UserName);

  ConDelay(c, kClosingPause);
  ConCls(c);
}

Program GreetProgram() {
  return {"greet", ProgramKind::Screen, GreetMain, GreetUsage()};
}
