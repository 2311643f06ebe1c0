// Printing on the text screen: wrap at column 80, scroll of rows 1-24, the pending line feed.
#include "console/screen.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "console/print_zones.h"
#include "console/seam.h"
#include "console/traps.h"

namespace {

constexpr int kScrollBottom = 24;  // printing scrolls rows 1-24; row 25 never scrolls

uint8_t* Cell(Console& c, int row, int col) {
  return seam::Text(c) + ((row - 1) * pc::kCols + (col - 1)) * 2;
}

void CheckRange(long v, long lo, long hi) {
  if (v < lo || v > hi) ConRaise(err::kIllegalFunctionCall);
}

// Through the BIOS scroll, so that a terminal can scroll instead of drawing the rows again.
void ScrollPrintArea(Console& c) {
  // INT 10h function 06h: one row up, rows 1-24, the blank row in the colour set.
  pc::Regs r;
  r.ax = 0x0601;
  r.bx = uint16_t(c.attr << 8);
  r.cx = 0;
  r.dx = uint16_t((kScrollBottom - 1) << 8 | (pc::kCols - 1));
  seam::Interrupt(c, 0x10, r);
  ++c.scrolls;
}

// One line feed from the current row (a pending line feed counts as row 24).
void LineFeed(Console& c) {
  if (c.row < kScrollBottom) {
    ++c.row;
  } else {
    ScrollPrintArea(c);
    c.row = kScrollBottom;
  }
  c.col = 1;
  seam::PrintedLineEnd(c);
}

// n characters and the attribute into the cells from cell on.
void PutCells(uint8_t* cell, const char* from, size_t n, uint8_t attr) {
#if defined(__SSE2__)
  if (n >= 8) {  // eight cells at a time, the last eight overlapping the ones before
    const __m128i attrs = _mm_set1_epi8(char(attr));
    auto put8 = [&](size_t i) {
      const __m128i chars = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(cell + 2 * i), _mm_unpacklo_epi8(chars, attrs));
    };
    for (size_t i = 0; i + 8 < n; i += 8) put8(i);
    put8(n - 8);
    return;
  }
#endif
  for (size_t i = 0; i < n; ++i) {
    cell[2 * i] = uint8_t(from[i]);
    cell[2 * i + 1] = attr;
  }
}

// Prints the characters from the cursor on, a run of those that fit the row at a time.
void PutText(Console& c, std::string_view text) {
  while (!text.empty()) {
    if (c.col == 0) LineFeed(c);  // the pending line feed happens when more is printed
    const size_t room = size_t(pc::kCols - c.col + 1);
    const size_t n = std::min(room, text.size());
    PutCells(Cell(c, c.row, c.col), text.data(), n, c.attr);
    // The line presenter gets the characters before the line end a wrap makes after them.
    seam::PrintedText(c, text.substr(0, n));
    text.remove_prefix(n);
    if (n < room) {
      c.col += int(n);
    } else if (c.row == kScrollBottom) {
      c.col = 0;  // the last one went into column 80 of row 24: the line feed is pending
    } else {
      LineFeed(c);
    }
  }
}

}  // namespace

void ConSyncCursor(Console& c) {
  if (!c.cursor_visible) return;
  int col = c.col == 0 ? pc::kCols : c.col;
  pc::Regs r;  // INT 10h function 02h: the cursor of page 0
  r.ax = 0x0200;
  r.dx = uint16_t((c.row - 1) << 8 | (col - 1));
  seam::Interrupt(c, 0x10, r);
}

int ConColumnsLeft(Console& c) {
  ConDrawDeferred(c);
  return c.col == 0 ? 0 : pc::kCols - c.col + 1;
}

void ConDrawNow(Console& c) {
  const Console::DeferredDraw d = c.deferred_draw;
  if (!d.draw) return;
  c.deferred_draw = {};
  const bool in_trap = c.in_key_trap;
  ConSetInKeyTrap(c, true);  // its checks were made when it was put off
  try {
    d.draw(c, d.data);
  } catch (...) {
    ConSetInKeyTrap(c, in_trap);
    throw;
  }
  ConSetInKeyTrap(c, in_trap);
}

namespace {

// The cursor's visibility and shape, when a LOCATE changes them.
[[gnu::noinline]] void ConLocateShape(Console& c, OptInt visible, OptInt start, OptInt stop) {
  if ((start && *start > 31) || (stop && *stop > 31)) {
    start.reset();  // a value beyond the scan lines leaves the shape as it is
    stop.reset();
  }
  bool shape_changed = false;
  if (start) { c.cursor_start = *start; shape_changed = true; }
  if (stop) { c.cursor_stop = *stop; shape_changed = true; }
  pc::Regs r;
  if (visible) {
    bool show = *visible != 0;
    if (show != c.cursor_visible) {
      c.cursor_visible = show;
      r.ax = 0x0100;
      r.cx = show ? uint16_t(c.cursor_start << 8 | c.cursor_stop) : 0x2000;
      seam::Interrupt(c, 0x10, r);
      shape_changed = false;
    }
  }
  if (shape_changed && c.cursor_visible) {
    r.ax = 0x0100;
    r.cx = uint16_t(c.cursor_start << 8 | c.cursor_stop);
    seam::Interrupt(c, 0x10, r);
  }
}

}  // namespace

void ConLocate(Console& c, OptInt row, OptInt col, OptInt visible, OptInt start, OptInt stop) {
  ConCheckTraps(c);
  ConDrawDeferred(c);
  if (row) CheckRange(*row, 1, pc::kRows);
  if (col) CheckRange(*col, 1, pc::kCols);
  if (visible) CheckRange(*visible, -32768, 32767);
  if (start) CheckRange(*start, 0, 255);
  if (stop) CheckRange(*stop, 0, 255);
  if (row || col) {
    if (c.col == 0) c.col = pc::kCols;  // positioning cancels a pending line feed
    if (row) c.row = *row;
    if (col) c.col = *col;
  }
  if (start || stop || (visible && (*visible != 0) != c.cursor_visible)) ConLocateShape(c, visible, start, stop);
  ConSyncCursor(c);
}

void ConColor(Console& c, OptInt fg, OptInt bg, OptInt border) {
  ConCheckTraps(c);
  ConDrawDeferred(c);
  if (fg) CheckRange(*fg, 0, 31);
  if (bg) CheckRange(*bg, 0, 15);
  if (border) CheckRange(*border, 0, 15);
  if (fg) c.fg = *fg;
  if (bg) c.bg = *bg & 7;
  c.attr = uint8_t((c.bg << 4) | (c.fg & 15) | (c.fg >= 16 ? 0x80 : 0));
  if (border) {
    c.border = *border;
    pc::Regs r;
    r.ax = 0x0B00;
    r.bx = uint16_t(*border);
    seam::Interrupt(c, 0x10, r);
  }
}

void ConCls(Console& c) {
  ConCheckTraps(c);
  ConDrawDeferred(c);
  uint8_t* t = seam::Text(c);
  for (int i = 0; i < pc::kRows * pc::kCols; ++i) {
    t[2 * i] = ' ';
    t[2 * i + 1] = c.attr;
  }
  c.row = 1;
  c.col = 1;
  ConSyncCursor(c);
}

void ConPrint(Console& c, std::string_view text) {
  ConCheckTraps(c);
  ConDrawDeferred(c);
  if (c.col != 0 && c.col + text.size() <= size_t(pc::kCols)) {  // it ends before column 80
    if (!text.empty()) {
      PutCells(Cell(c, c.row, c.col), text.data(), text.size(), c.attr);
      seam::PrintedText(c, text);
      c.col += int(text.size());
    }
    ConSyncCursor(c);
    seam::Printed(c);
    return;
  }
  const int len = int(text.size());
  if (len > 0 && len <= pc::kCols && (c.col == 0 || c.col + len - 1 > pc::kCols)) LineFeed(c);
  PutText(c, text);
  ConSyncCursor(c);
  seam::Printed(c);
}

void ConNewLine(Console& c) {
  ConCheckTraps(c);
  ConDrawDeferred(c);
  if (c.col == 0) LineFeed(c);
  LineFeed(c);
  ConSyncCursor(c);
  seam::Printed(c);
}

void ConNextZone(Console& c) {
  ConCheckTraps(c);
  ConDrawDeferred(c);
  if (c.col == 0) LineFeed(c);  // the pending line feed puts the cursor at column 1
  const int at = c.col;
  const int next = NextZoneStart(at - 1, pc::kCols);
  if (next < 0) {
    ConNewLine(c);
    return;
  }
  ConPrint(c, std::string(size_t(next + 1 - at), ' '));
}

void ConTab(Console& c, int n) {
  ConCheckTraps(c);
  ConDrawDeferred(c);
  const int target = TabCount(n, pc::kCols) + 1;
  int at = c.col == 0 ? pc::kCols + 1 : c.col;
  if (at > target) {
    LineFeed(c);  // from a pending line feed this is the pending one
    at = 1;
  }
  if (target > at) {
    std::string blanks(size_t(target - at), ' ');
    PutText(c, blanks);
  }
  ConSyncCursor(c);
}

int ConCsrLin(Console& c) {
  ConCheckTraps(c);
  ConDrawDeferred(c);
  return c.row;
}

int ConPos(Console& c) {
  ConCheckTraps(c);
  ConDrawDeferred(c);
  return c.col == 0 ? pc::kCols : c.col;
}

int ConScreen(Console& c, int row, int col, int want_attr) {
  ConCheckTraps(c);
  ConDrawDeferred(c);
  CheckRange(row, 1, pc::kRows);
  CheckRange(col, 1, pc::kCols);
  return Cell(c, row, col)[want_attr ? 1 : 0];
}
