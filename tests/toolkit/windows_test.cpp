// Window manager: the stack, saved areas, the cursor and colour, titles, centring, scrolling.
#include "toolkit/windows.h"

#include <gtest/gtest.h>

#include "console/runner.h"
#include "console/screen.h"
#include "support/test_support.h"
#include "toolkit/frames.h"
#include "toolkit/screen.h"
#include "toolkit/state.h"

namespace {

// Fills all 2000 cells with letters and colours of different periods, 26 and 128. A row is 80
// cells and 80 mod 26 is 2, so each row starts two letters further on, and saved cells put back in
// the wrong place show up in a Snapshot comparison.
void Pattern(Rig& rig) {
  uint8_t* t = rig.m().Text();
  for (int i = 0; i < 2000; ++i) {
    t[2 * i] = uint8_t('a' + i % 26);
    t[2 * i + 1] = uint8_t(i % 128);
  }
}

// n characters of row r from column col, as code page bytes.
std::string Cells(Rig& rig, int r, int col, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += char(rig.Char(r, col + i));
  return s;
}

// The explicit length of 4000 is 80 x 25 cells of two bytes. It keeps zero bytes in the string and
// makes a comparison cover colours as well as characters.
std::string Snapshot(Rig& rig) { return std::string(reinterpret_cast<char*>(rig.m().Text()), 4000); }

struct Cursor {
  int row, col, attr;
  bool operator==(const Cursor&) const = default;
};
Cursor CursorOf(Rig& rig) { return {ConCsrLin(rig.c()), ConPos(rig.c()), rig.c().attr}; }

TEST(InitWindows, SetsTheRunsValues) {
  Rig rig;
  // Sets the attribute byte of row 3, column 7: (2 * 80 + 6) * 2 + 1 = 333. The cursor must stand
  // on that cell before InitWindows runs, because stack entry 0 is expected to take its colour
  // from there.
  rig.m().Text()[((3 - 1) * 80 + 7 - 1) * 2 + 1] = 0x5E;
  ConLocate(rig.c(), 3, 7);
  InitWindows(rig.c());
  ToolkitState& t = Toolkit(rig.c());
  EXPECT_EQ(t.ZoomDelay, 500);
  EXPECT_EQ(t.CurrentWindow, 0);
  EXPECT_EQ(t.WindowStack[0].attr, 0x5E);
  EXPECT_EQ(t.FrameStyles[2], "\xC9\xBB\xC8\xBC\xBA\xCD");
  EXPECT_EQ(t.FrameStyles[17], "");
  EXPECT_EQ(t.MousePresent, 0);

  Rig mouse("", {{"PC_MOUSE", "on"}});
  InitWindows(mouse.c());
  EXPECT_EQ(Toolkit(mouse.c()).MousePresent, -1);
  EXPECT_EQ(Toolkit(mouse.c()).MouseThreshold, 1);
}

TEST(OpenWindow, SizesTheSaveAreaAndPlacesTheCursorAndColour) {
  Rig rig;
  InitWindows(rig.c());
  OpenWindow(rig.c(), 5, 10, 10, 30, 0x1E, 0x1F, 2, 0x08, 2, 0);
  const WindowEntry& w = CurrentEntry(rig.c());
  EXPECT_EQ(Toolkit(rig.c()).CurrentWindow, 1);
  // The shadow adds one row and two columns to the 10 by 30 window, and each cell takes two bytes:
  // 11 * 32 * 2 = 704. The unshadowed 3 by 3 window below needs only 9 * 2 = 18.
  EXPECT_EQ(w.saved.size(), 704u);  // 11 rows of 32 cells
  EXPECT_EQ(ConCsrLin(rig.c()), 6);
  EXPECT_EQ(ConPos(rig.c()), 11);
  EXPECT_EQ(rig.c().attr, 0x1E);
  EXPECT_EQ(rig.Char(5, 10), 0xC9);
  EXPECT_EQ(rig.Attr(14, 40), 0x08);  // right shadow

  OpenWindow(rig.c(), 1, 1, 3, 3, 0x70, 0x70, 1, 0, 0, 0);
  EXPECT_EQ(CurrentEntry(rig.c()).saved.size(), 18u);
}

TEST(OpenWindow, OverlappingShadowedWindowsCloseToTheScreenAndCursorBefore) {
  Rig rig;
  Pattern(rig);
  InitWindows(rig.c());
  ConLocate(rig.c(), 20, 33);
  ConColor(rig.c(), 14, 1);
  const std::string before = Snapshot(rig);
  const Cursor cursor = CursorOf(rig);
  OpenWindow(rig.c(), 3, 5, 10, 30, 0x1F, 0x1E, 1, 0x08, 1, 0);
  WinPrint(rig.c(), 1, 1, "first");
  OpenWindow(rig.c(), 6, 20, 12, 40, 0x2F, 0x2E, 2, 0x00, 4, 1);
  // Moves the cursor off the second window's first inside cell (7, 21), so finding it at (8, 22)
  // later proves that opening the third window saved the actual position.
  ConLocate(rig.c(), 8, 22);
  OpenWindow(rig.c(), 9, 12, 8, 50, 0x4F, 0x4E, 3, 0x07, 9, 0);
  ASSERT_EQ(Toolkit(rig.c()).CurrentWindow, 3);
  CloseWindow(rig.c());
  // Both sides carry attr 0, so only row and column are compared here; the colour has its own
  // check.
  EXPECT_EQ((Cursor{ConCsrLin(rig.c()), ConPos(rig.c()), 0}), (Cursor{8, 22, 0})) << "the second window's cursor";
  EXPECT_EQ(rig.c().attr, 0x2F);
  CloseWindow(rig.c());
  EXPECT_EQ(rig.c().attr, 0x1F);
  CloseWindow(rig.c());
  EXPECT_EQ(Snapshot(rig), before);
  EXPECT_EQ(ConCsrLin(rig.c()), cursor.row);
  EXPECT_EQ(ConPos(rig.c()), cursor.col);
  // The 14 on 1 set after InitWindows does not come back: closing the last window takes the colour
  // from entry 0, which InitWindows filled earlier.
  EXPECT_EQ(rig.c().attr, Toolkit(rig.c()).WindowStack[0].attr) << "the bare screen's colour";
  for (const auto& w : Toolkit(rig.c()).WindowStack) EXPECT_TRUE(w.saved.empty());
}

TEST(CloseWindow, WithNoWindowOpenChangesNothing) {
  Rig rig;
  Pattern(rig);
  InitWindows(rig.c());
  ConLocate(rig.c(), 4, 9);
  ConColor(rig.c(), 3, 2);
  const std::string before = Snapshot(rig);
  const Cursor cursor = CursorOf(rig);
  CloseWindow(rig.c());
  EXPECT_EQ(Snapshot(rig), before);
  EXPECT_EQ(CursorOf(rig), cursor);
  EXPECT_EQ(Toolkit(rig.c()).CurrentWindow, 0);
}

TEST(OpenWindow, AThirtyFirstWindowIsRunTimeError9AndDrawsNothing) {
  Rig rig;
  Pattern(rig);
  InitWindows(rig.c());
  const std::string bare = Snapshot(rig);
  // Top rows run from 1 to 20, so a five-row window ends by row 24 and stays on the screen.
  for (int i = 0; i < kMaxWindows; ++i) OpenWindow(rig.c(), 1 + i % 20, 1 + i, 5, 10, 0x17, 0x1F, 1, 0x08, 2, 0);
  const std::string full = Snapshot(rig);
  const Cursor cursor = CursorOf(rig);
  // The limit has to be checked before anything is saved or drawn. Stack depth, screen and cursor
  // all stay as they were, and the windows already open still close back to the bare screen.
  EXPECT_EQ(ErrorOf([&] { OpenWindow(rig.c(), 2, 2, 5, 10, 0x70, 0x70, 2, 0, 0, 0); }), 9);
  EXPECT_EQ(Toolkit(rig.c()).CurrentWindow, kMaxWindows);
  EXPECT_EQ(Snapshot(rig), full);
  EXPECT_EQ(CursorOf(rig), cursor);
  for (int i = 0; i < kMaxWindows; ++i) CloseWindow(rig.c());
  EXPECT_EQ(Snapshot(rig), bare);
}

TEST(OpenWindow, EachRunHasItsOwnStack) {
  Rig one, two;
  InitWindows(one.c());
  InitWindows(two.c());
  OpenWindow(one.c(), 2, 2, 5, 10, 0x70, 0x70, 2, 0, 0, 0);
  // The toolkit state hangs on the console, not on a global, so a change made in one run must not
  // reach the other.
  Toolkit(one.c()).ZoomDelay = 30000;
  EXPECT_EQ(Toolkit(two.c()).CurrentWindow, 0);
  EXPECT_EQ(Toolkit(two.c()).ZoomDelay, 500);
  EXPECT_EQ(two.Row(2), "");
}

TEST(DrawBox, DrawsWithoutTouchingTheStackCursorOrColour) {
  Rig rig;
  InitWindows(rig.c());
  const Cursor cursor = CursorOf(rig);
  // Rows 2 to 24 and columns 1 to 80: the far corner is at 2 + 23 - 1 and 1 + 80 - 1.
  DrawBox(rig.c(), 2, 1, 23, 80, 0x17, 0x17, 1, 0, 0, 0);
  EXPECT_EQ(rig.Char(2, 1), 0xDA);
  EXPECT_EQ(rig.Char(24, 80), 0xD9);
  EXPECT_EQ(rig.Attr(12, 40), 0x17);
  EXPECT_EQ(CursorOf(rig), cursor);
  EXPECT_EQ(Toolkit(rig.c()).CurrentWindow, 0);
}

TEST(TitleWindow, SixPlacesOnTheFrame) {
  struct Case {
    int location, row, col;
  } cases[] = {{1, 3, 22}, {2, 3, 33}, {3, 3, 44}, {4, 12, 22}, {5, 12, 33}, {6, 12, 44}};
  for (const Case& k : cases) {
    Rig rig;
    InitWindows(rig.c());
    OpenWindow(rig.c(), 3, 20, 10, 40, 0x1F, 0x1E, 2, 0, 0, 0);
    TitleWindow(rig.c(), k.location, 0x4E, "[ Esc - Exit ]");
    EXPECT_EQ(Cells(rig, k.row, k.col, 14), "[ Esc - Exit ]") << k.location;
    EXPECT_EQ(rig.Attr(k.row, k.col), 0x4E) << k.location;
    EXPECT_EQ(rig.Attr(k.row, k.col + 13), 0x4E) << k.location;
    // The neighbouring cells keep the frame's colour, so the title paints exactly its own length.
    EXPECT_EQ(rig.Attr(k.row, k.col - 1), 0x1E) << k.location;
    EXPECT_EQ(rig.Attr(k.row, k.col + 14), 0x1E) << k.location;
  }
  Rig rig;
  InitWindows(rig.c());
  OpenWindow(rig.c(), 3, 20, 10, 40, 0x1F, 0x1E, 2, 0, 0, 0);
  const std::string before = Snapshot(rig);
  for (int location : {0, 7, -1}) TitleWindow(rig.c(), location, 0x4E, "[ x ]");
  EXPECT_EQ(Snapshot(rig), before);
}

TEST(WinPrint, RelativeAndCentredPlaces) {
  Rig rig;
  InitWindows(rig.c());
  OpenWindow(rig.c(), 4, 10, 6, 21, 0x3B, 0x3F, 1, 0, 0, 0);
  // Inside the frame are columns 11 to 29, 19 cells, so three characters start at 11 + (19 - 3) /
  // 2 = 19.
  WinPrintCentered(rig.c(), 1, "abc");
  EXPECT_EQ(Cells(rig, 5, 19, 3), "abc");  // column 19
  EXPECT_EQ(rig.Attr(5, 19), 0x3B);
  // Window coordinates count from the first cell inside the frame: row 2, column 3 is screen row 4
  // + 2, column 10 + 3.
  WinPrint(rig.c(), 2, 3, "xy");
  EXPECT_EQ(Cells(rig, 6, 13, 2), "xy");
  PrintCentered(rig.c(), 20, 1, 80, "Middle", 0x07);
  EXPECT_EQ(rig.Row(20), std::string(36, ' ') + "Middle");  // 1 + 39 - 3 = column 37
  WinLocate(rig.c(), 3, 4);
  EXPECT_EQ(ConCsrLin(rig.c()), 7);
  EXPECT_EQ(ConPos(rig.c()), 14);
  ClearWindow(rig.c());
  EXPECT_EQ(Cells(rig, 5, 11, 19), std::string(19, ' '));
  EXPECT_EQ(rig.Char(5, 10), 0xB3);
}

TEST(ScrollWindow, UpAndDownOnAFourRowWindow) {
  Rig rig;
  InitWindows(rig.c());
  OpenWindow(rig.c(), 5, 10, 4, 12, 0x1F, 0x1E, 1, 0, 0, 0);
  WinPrint(rig.c(), 1, 1, "row one");
  WinPrint(rig.c(), 2, 1, "row two");
  // Only rows 6 and 7 lie inside the frame. Scrolling up drops "row one" and blanks row 7; the
  // later scroll down blanks row 6 and cannot bring the lost text back.
  ScrollWindow(rig.c(), "U");
  EXPECT_EQ(Cells(rig, 6, 11, 10), "row two   ");
  EXPECT_EQ(Cells(rig, 7, 11, 10), std::string(10, ' '));
  EXPECT_EQ(rig.Char(7, 10), 0xB3);
  EXPECT_EQ(rig.Char(8, 10), 0xC0);
  ScrollWindow(rig.c(), "D");
  EXPECT_EQ(Cells(rig, 6, 11, 10), std::string(10, ' '));
  EXPECT_EQ(Cells(rig, 7, 11, 10), "row two   ");
  EXPECT_EQ(rig.Char(5, 10), 0xDA);
}

TEST(Frames, StyleThirteenOnTheSideOfASingleFrameJoins) {
  Rig rig;
  InitWindows(rig.c());
  OpenWindow(rig.c(), 5, 10, 10, 30, 0x1F, 0x1F, 1, 0, 0, 0);
  // Shares columns 10 and 39 with the first window, so its top corners land on that window's sides
  // and must be tee pieces instead of corners.
  OpenWindow(rig.c(), 8, 10, 7, 30, 0x1F, 0x1F, 13, 0, 0, 0);
  EXPECT_EQ(rig.Char(8, 10), 0xC3);  // ├
  EXPECT_EQ(rig.Char(8, 39), 0xB4);  // ┤
  EXPECT_EQ(rig.Char(9, 10), 0xB3);
}

}  // namespace

namespace {

TEST(OpenWindow, AThirtyFirstWindowEndsAProgramWithTheErrorReport) {
  Program p{"stack", ProgramKind::Screen, [](Console& c) {
              InitWindows(c);
              // The "<=" opens one window more than the stack holds. Nothing in the program
              // catches the error, so it ends the run and the report appears in the dump.
              for (int i = 0; i <= kMaxWindows; ++i) OpenWindow(c, 2, 2 + i, 5, 20, 0x1F, 0x1F, 2, 0, 0, 0);
            }};
  RunResult r = RunInProcess(p, "");
  EXPECT_EQ(r.status, kStatusError);
  EXPECT_NE(r.dump.find("Error 9: Subscript out of range"), std::string::npos) << r.dump;
}

}  // namespace
