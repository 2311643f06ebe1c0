// The window stack: opening, closing, window-relative printing, titles and scrolling.
#include "toolkit/windows.h"

#include <algorithm>
#include <string>

#include "console/screen.h"
#include "toolkit/bios.h"
#include "toolkit/frames.h"
#include "toolkit/screen.h"

namespace {

// The view points into FrameStyles, so it must be used before that entry changes.
std::string_view FrameOf(ToolkitState& t, int style) {
  if (style < 0 || style >= kFrameStyleEntries) return "";  // drawn as blanks
  return t.FrameStyles[size_t(style)];
}

int Len(std::string_view text) { return int(text.size()); }

}  // namespace

void InitWindows(Console& c) {
  ToolkitState& t = Toolkit(c);
  t.ZoomDelay = 500;
  t.CurrentWindow = 0;
  for (auto& w : t.WindowStack) w = WindowEntry{};
  // All entries are emptied first, so those beyond kFrameStyleCount stay empty and draw as blanks.
  for (auto& f : t.FrameStyles) f.clear();
  for (int i = 0; i < kFrameStyleCount; ++i) t.FrameStyles[size_t(i)] = FrameStyleString(i);
  // CloseWindow returns to this colour when the last window goes.
  t.WindowStack[0].attr = ConScreen(c, ConCsrLin(c), ConPos(c), 1);
  if (MouseReset(c) != 0) {
    t.MousePresent = -1;
    t.MouseThreshold = 1;
  } else {
    t.MousePresent = 0;
  }
}

void OpenWindow(Console& c, int top, int left, int height, int width, int iattr, int fattr,
                int style, int sattr, int kind, int zoom) {
  ToolkitState& t = Toolkit(c);
  // A 31st window has no entry to go to: the stack and the screen stay as they are.
  if (t.CurrentWindow >= kMaxWindows) ConRaise(err::kSubscriptOutOfRange);
  WindowEntry& below = t.WindowStack[size_t(t.CurrentWindow)];
  // The cursor is recorded in the entry below, before the new window moves it; CloseWindow reads
  // it from there.
  below.savedRow = ConCsrLin(c);
  below.savedCol = ConPos(c);
  const int n = ++t.CurrentWindow;
  WindowEntry& w = t.WindowStack[size_t(n)];
  // The same sum as SaveBytes: 5 by 40 with a shadow needs 6 * 42 * 2 = 504 bytes. A non-empty
  // buffer is also what makes PaintWindow save the screen.
  const int bytes = kind > 0 ? (height + 1) * (width + 2) * 2 : height * width * 2;
  w.saved.assign(size_t(std::max(bytes, 0)), '\0');
  w.top = top;
  w.left = left;
  w.height = height;
  w.width = width;
  w.attr = iattr;
  w.shadow = kind;
  PaintWindow(c, t.ZoomDelay, FrameOf(t, style), left, top, left + width, top + height, iattr,
              fattr, zoom, sattr, kind, w.saved);
  ConLocate(c, top + 1, left + 1);
  SetColorAttr(c, iattr);
}

// Windows close in reverse order of opening, since each saved area holds the screen as it was just
// before that window was drawn.
void CloseWindow(Console& c) {
  ToolkitState& t = Toolkit(c);
  if (t.CurrentWindow <= 0) return;
  WindowEntry& w = t.WindowStack[size_t(t.CurrentWindow)];
  RestoreRect(c, w.top, w.left, w.height, w.width, w.shadow, w.saved);
  w.saved.clear();
  w.saved.shrink_to_fit();
  // The index drops before the lookup, so this is the window underneath, or entry 0 for the bare
  // screen.
  const WindowEntry& below = t.WindowStack[size_t(--t.CurrentWindow)];
  ConLocate(c, below.savedRow, below.savedCol);
  SetColorAttr(c, below.attr);
}

void DrawBox(Console& c, int top, int left, int height, int width, int iattr, int fattr,
             int style, int sattr, int kind, int zoom) {
  ToolkitState& t = Toolkit(c);
  // The empty buffer tells PaintWindow to save nothing, so CloseWindow cannot take this box away.
  std::string none;
  PaintWindow(c, t.ZoomDelay, FrameOf(t, style), left, top, left + width, top + height, iattr,
              fattr, zoom, sattr, kind, none);
}

void ClearWindow(Console& c) {
  const WindowEntry& w = CurrentEntry(c);
  FillRect(c, w.top + 1, w.left + 1, w.height - 2, w.width - 2, 32, w.attr);
}

// Row 1, column 1 is the first cell inside the frame. Text is not clipped at the frame, and the
// cursor stays where it is.
void WinPrint(Console& c, int row, int col, std::string_view text) {
  const WindowEntry& w = CurrentEntry(c);
  WriteAt(c, w.top + row, w.left + col, text, w.attr);
}

// Both halves round down: 33 characters in a window 41 wide start at offset 20 - 16 = 4.
void WinPrintCentered(Console& c, int row, std::string_view text) {
  const WindowEntry& w = CurrentEntry(c);
  WriteAt(c, w.top + row, w.left + w.width / 2 - Len(text) / 2, text, w.attr);
}

// Takes screen columns, not window offsets: 6 characters between columns 10 and 30 start at 17.
void PrintCentered(Console& c, int row, int col1, int col2, std::string_view text, int attr) {
  WriteAt(c, row, col1 + (col2 - col1) / 2 - Len(text) / 2, text, attr);
}

void TitleWindow(Console& c, int location, int attr, std::string_view text) {
  const WindowEntry& w = CurrentEntry(c);
  const int top = w.top, bottom = w.top + w.height - 1;
  // Left and right titles each leave one cell of frame line between the text and the corner.
  const int leftCol = w.left + 2, centreCol = w.left + w.width / 2 - Len(text) / 2,
            rightCol = w.left + w.width - Len(text) - 2;
  switch (location) {
    case kTitleTopLeft: WriteAt(c, top, leftCol, text, attr); break;
    case kTitleTopCentre: WriteAt(c, top, centreCol, text, attr); break;
    case kTitleTopRight: WriteAt(c, top, rightCol, text, attr); break;
    case kTitleBottomLeft: WriteAt(c, bottom, leftCol, text, attr); break;
    case kTitleBottomCentre: WriteAt(c, bottom, centreCol, text, attr); break;
    case kTitleBottomRight: WriteAt(c, bottom, rightCol, text, attr); break;
    default: break;
  }
}

void WinLocate(Console& c, int row, int col) {
  const WindowEntry& w = CurrentEntry(c);
  ConLocate(c, w.top + row, w.left + col);
}

// The interior has h - 2 rows, of which h - 3 move and one is blanked for the caller to fill. In a
// window 10 rows high, 7 rows move; in one 3 rows high, none do and its single row is cleared.
void ScrollWindow(Console& c, std::string_view direction) {
  const WindowEntry& w = CurrentEntry(c);
  const int t = w.top, l = w.left, h = w.height, wd = w.width;
  std::string scratch(size_t(std::max((h - 3) * (wd - 2) * 2, 0)), '\0');
  if (direction == "U") {
    ShiftRect(c, 'U', scratch, t + 2, l + 1, h - 3, wd - 2);
    FillRect(c, t + h - 2, l + 1, 1, wd - 2, 32, w.attr);
  } else {
    ShiftRect(c, 'D', scratch, t + 1, l + 1, h - 3, wd - 2);
    FillRect(c, t + 1, l + 1, 1, wd - 2, 32, w.attr);
  }
}

// Sets the colour for later console output; WriteAt is unaffected, as it takes its attribute as an
// argument.
void SetColorAttr(Console& c, int attr) { ConColor(c, AttrForeground(attr), AttrBackground(attr)); }
