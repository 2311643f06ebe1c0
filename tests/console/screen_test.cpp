// Printing, cursor, colour and read-back on the text screen.
#include "console/screen.h"

#include <gtest/gtest.h>

#include <functional>

#include "console/files.h"
#include "console/keys.h"
#include "console/runner.h"
#include "support/dos_tree.h"
#include "support/test_support.h"

namespace {

// The count is converted to an unsigned size, so n must not be negative.
std::string Repeat(char ch, int n) { return std::string(size_t(n), ch); }

TEST(ConPrint, TextLongerThanALineWrapsAtColumn80) {
  Rig rig;
  // 81 characters from column 1: the B alone goes on to row 2.
  ConPrint(rig.c(), Repeat('A', 80) + "B");
  EXPECT_EQ(rig.Row(1), Repeat('A', 80));
  EXPECT_EQ(rig.Row(2), "B");
  EXPECT_EQ(ConCsrLin(rig.c()), 2);
  EXPECT_EQ(ConPos(rig.c()), 2);
}

TEST(ConPrint, TextThatDoesNotFitTheRestOfTheLineStartsOnTheNext) {
  Rig rig;
  // Six columns are left for ten characters. The text moves down whole instead of being split,
  // unlike the text above that is longer than a full line.
  ConLocate(rig.c(), 3, 75);
  ConPrint(rig.c(), "0123456789");
  EXPECT_EQ(rig.Row(3), "");
  EXPECT_EQ(rig.Row(4), "0123456789");
}

TEST(ConPrint, FillingRow24DoesNotScrollUntilMoreIsPrinted) {
  Rig rig;
  ConLocate(rig.c(), 1, 1);
  ConPrint(rig.c(), "top");
  ConLocate(rig.c(), 24, 1);
  // The row is exactly full. The line feed is now pending, and scrolling at once would already
  // have lost "top".
  ConPrint(rig.c(), Repeat('x', 80));
  EXPECT_EQ(rig.Row(1), "top");
  EXPECT_EQ(rig.Row(24), Repeat('x', 80));
  // The pending line feed is carried out first, then the y is printed on the emptied row.
  ConPrint(rig.c(), "y");
  EXPECT_EQ(rig.Row(1), "");           // "top" scrolled away
  EXPECT_EQ(rig.Row(23), Repeat('x', 80));
  EXPECT_EQ(rig.Row(24), "y");
  EXPECT_EQ(ConCsrLin(rig.c()), 24);
  EXPECT_EQ(ConPos(rig.c()), 2);
}

TEST(ConPrint, PositioningCancelsThePendingLineFeed) {
  Rig rig;
  ConLocate(rig.c(), 24, 1);
  ConPrint(rig.c(), Repeat('x', 80));
  // Without the cancelling, the next print would scroll the screen and move the x row up to 23.
  ConLocate(rig.c(), 10, 5);
  ConPrint(rig.c(), "here");
  EXPECT_EQ(rig.Row(24), Repeat('x', 80));
  EXPECT_EQ(rig.Row(10), "    here");
}

TEST(ConPrint, Row25NeverScrollsButItsLineFeedScrollsRows1To24) {
  Rig rig;
  ConLocate(rig.c(), 1, 1);
  ConPrint(rig.c(), "first");
  ConLocate(rig.c(), 2, 1);
  ConPrint(rig.c(), "second");
  ConLocate(rig.c(), 25, 1);
  ConPrint(rig.c(), "bottom");
  // The line feed leaves row 25 for row 24 and scrolls the rows above: "first" is lost, "second"
  // moves up to row 1, and "bottom" stays in place.
  ConNewLine(rig.c());
  EXPECT_EQ(rig.Row(25), "bottom");
  EXPECT_EQ(rig.Row(1), "second");
  EXPECT_EQ(ConCsrLin(rig.c()), 24);
  EXPECT_EQ(ConPos(rig.c()), 1);
}

TEST(ConNewLine, AfterTextEndingAtColumn80LeavesOneEmptyLine) {
  Rig rig;
  // Filling the row already takes the cursor to row 2, so the new line goes on to row 3.
  ConPrint(rig.c(), Repeat('a', 80));
  ConNewLine(rig.c());
  ConPrint(rig.c(), "b");
  EXPECT_EQ(rig.Row(2), "");
  EXPECT_EQ(rig.Row(3), "b");

  Rig pending;  // the same on row 24, where the line feed was pending
  ConLocate(pending.c(), 24, 1);
  ConPrint(pending.c(), Repeat('a', 80));
  // Two scrolls take place here, the pending one and the new line's own, which carry the filled
  // row from 24 to 22.
  ConNewLine(pending.c());
  ConPrint(pending.c(), "b");
  EXPECT_EQ(pending.Row(22), Repeat('a', 80));
  EXPECT_EQ(pending.Row(23), "");
  EXPECT_EQ(pending.Row(24), "b");
}

TEST(ConNewLine, ThreeInARowLeaveTwoBlankLines) {
  Rig rig;
  ConPrint(rig.c(), "a");
  // The first one ends the row with the a; the other two leave rows 2 and 3 empty.
  for (int i = 0; i < 3; ++i) ConNewLine(rig.c());
  ConPrint(rig.c(), "b");
  EXPECT_EQ(rig.Row(4), "b");
}

TEST(ConNextZone, MovesToZoneStartsAndFeedsFromColumn57) {
  // Zones are 14 columns wide and start at 1, 15, 29, 43 and 57. A cursor already on a zone start
  // goes to the next one, as from 15 to 29, and from 57 on there is none left in the row.
  struct Case { int from; int row_after; int col_after; } cases[] = {
      {1, 1, 15}, {2, 1, 15}, {14, 1, 15}, {15, 1, 29}, {30, 1, 43}, {43, 1, 57}, {56, 1, 57},
      {57, 2, 1}, {80, 2, 1},
  };
  for (const Case& k : cases) {
    Rig rig;
    ConLocate(rig.c(), 1, k.from);
    ConNextZone(rig.c());
    EXPECT_EQ(ConCsrLin(rig.c()), k.row_after) << "from column " << k.from;
    EXPECT_EQ(ConPos(rig.c()), k.col_after) << "from column " << k.from;
  }
}

TEST(ConTab, PadsToTheColumnOrFeedsWhenPastIt) {
  // Columns count modulo 80, so 81 means 1 and 90 means 10. From column 12 a tab to 10 is already
  // passed and lands on the next row.
  struct Case { int from; int n; int row_after; int col_after; } cases[] = {
      {1, 10, 1, 10}, {10, 10, 1, 10}, {12, 10, 2, 10}, {1, 81, 1, 1}, {5, 90, 1, 10},
      {5, 300, 2, 1},  // n - 1 above 255 counts as 0
  };
  for (const Case& k : cases) {
    Rig rig;
    ConLocate(rig.c(), 1, k.from);
    ConTab(rig.c(), k.n);
    EXPECT_EQ(ConCsrLin(rig.c()), k.row_after) << k.from << " tab " << k.n;
    EXPECT_EQ(ConPos(rig.c()), k.col_after) << k.from << " tab " << k.n;
  }
}

TEST(ConColor, BuildsTheAttributeAndKeepsOmittedValues) {
  Rig rig;
  // The background goes into the high half of the attribute: 7 * 16 + 0 = 70h.
  ConColor(rig.c(), 0, 7);
  EXPECT_EQ(rig.c().attr, 0x70);
  // 18 is colour 2 plus 16 for blinking, which becomes the top bit: 80h + 10h + 2 = 92h.
  ConColor(rig.c(), 18, 1);
  EXPECT_EQ(rig.c().attr, 0x92);
  ConColor(rig.c(), {}, 9);  // 8-15 act as 0-7
  EXPECT_EQ(rig.c().attr, 0x92);
  // The background 1 is kept, but blinking belongs to the foreground value and ends with a colour
  // below 16.
  ConColor(rig.c(), 14);
  EXPECT_EQ(rig.c().attr, 0x1E);
  ConPrint(rig.c(), "x");
  EXPECT_EQ(rig.Attr(1, 1), 0x1E);
}

TEST(ConsoleErrors, OutOfRangeArgumentsAreError5AndChangeNothing) {
  Rig rig;
  // Sets values that differ from a fresh screen, so that a partial change or a reset would show in
  // the checks at the end.
  ConColor(rig.c(), 2, 3);
  ConLocate(rig.c(), 5, 6);
  auto expect5 = [&](auto&& call) {
    try {
      call();
      // Reached when the call returns normally; without it a call that raises nothing would pass
      // unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const ConError& e) {
      EXPECT_EQ(e.number(), 5);
    }
  };
  expect5([&] { ConColor(rig.c(), 32); });
  expect5([&] { ConColor(rig.c(), 1, 16); });
  expect5([&] { ConColor(rig.c(), 1, 1, 16); });  // nothing changes, not even the valid parts
  expect5([&] { ConLocate(rig.c(), 26, 1); });
  expect5([&] { ConLocate(rig.c(), 0, 1); });
  expect5([&] { ConLocate(rig.c(), 1, 81); });
  expect5([&] { ConScreen(rig.c(), 1, 0); });
  expect5([&] { ConScreen(rig.c(), 26, 1); });
  EXPECT_EQ(rig.c().attr, 0x32);
  EXPECT_EQ(ConCsrLin(rig.c()), 5);
  EXPECT_EQ(ConPos(rig.c()), 6);
}

TEST(ConLocate, HidingKeepsTheShapeAndShowingRestoresIt) {
  Rig rig;
  // The arguments are row, column, visibility, and the first and last scan line of the cursor
  // shape.
  ConLocate(rig.c(), 3, 4, 1, 0, 7);
  EXPECT_TRUE(rig.m().CursorVisible());
  EXPECT_EQ(rig.m().CursorStart(), 0);
  ConLocate(rig.c(), {}, {}, 0);
  EXPECT_FALSE(rig.m().CursorVisible());
  // The console's own position moves to row 10 all the same. The machine counts rows from 0, so 2
  // is still row 3.
  ConLocate(rig.c(), 10, 10);  // the hardware cursor stays while hidden
  EXPECT_EQ(rig.m().CursorRow(), 2);
  // Showing the cursor also brings the hardware cursor to the position set while it was hidden,
  // row 10, which the machine counts as 9.
  ConLocate(rig.c(), {}, {}, 1);
  EXPECT_TRUE(rig.m().CursorVisible());
  EXPECT_EQ(rig.m().CursorStart(), 0);
  EXPECT_EQ(rig.m().CursorStop(), 7);
  EXPECT_EQ(rig.m().CursorRow(), 9);
  ConLocate(rig.c(), {}, {}, {}, 40, 7);  // above 32: the shape stays
  EXPECT_EQ(rig.m().CursorStart(), 0);
}

TEST(ConCls, BlanksInTheCurrentAttributeAndHomesTheCursor) {
  Rig rig;
  ConPrint(rig.c(), "text");
  ConColor(rig.c(), 15, 4);
  ConCls(rig.c());
  EXPECT_EQ(rig.Row(1), "");
  // The last cell of row 25 is checked because clearing has to cover the bottom row, which
  // scrolling leaves out: 4 * 16 + 15 = 4Fh.
  EXPECT_EQ(rig.Attr(25, 80), 0x4F);
  EXPECT_EQ(ConCsrLin(rig.c()), 1);
  EXPECT_EQ(ConPos(rig.c()), 1);
  // A third argument of 1 asks for the attribute of the cell instead of its character.
  EXPECT_EQ(ConScreen(rig.c(), 1, 1, 1), 0x4F);
  EXPECT_EQ(ConScreen(rig.c(), 1, 1), ' ');
}

}  // namespace

namespace {

// A drawing put off: "AB" at row 2, column 3, and how often it ran.
struct Marker {
  int draws = 0;
  // self must point to a Marker that is still alive when the drawing runs. The ConPrint in here is
  // itself a use of the screen, so the drawing must no longer count as put off once it has
  // started, or it would start again.
  static void Draw(Console& c, void* self) {
    ++static_cast<Marker*>(self)->draws;
    ConLocate(c, 2, 3);
    ConPrint(c, "AB");
  }
};

// The drawing is on the screen before anything can see or change it: a print, a cursor read,
// a key test; it runs once.
TEST(ConDeferDraw, TheDrawingRunsBeforeTheScreenIsNextUsed) {
  struct Case {
    const char* what;
    std::function<void(Console&)> use;
  } cases[] = {
      {"a print", [](Console& c) { ConPrint(c, "x"); }},
      {"the cursor's row", [](Console& c) { EXPECT_EQ(ConCsrLin(c), 2); }},
      {"a colour", [](Console& c) { ConColor(c, 4, 1); }},
      {"a key test", [](Console& c) { ConKeyWaiting(c); }},
      {"a read of the screen", [](Console& c) { EXPECT_EQ(ConScreen(c, 2, 3), 'A'); }},
  };
  for (const Case& k : cases) {
    // The script holds one key, so the key test has something to find.
    Rig rig("x");
    Marker m;
    ConDeferDraw(rig.c(), Marker::Draw, &m);
    // Rig's Row looks at the cells without setting off the drawing, so the row must still be empty
    // here.
    EXPECT_EQ(rig.Row(2), "") << k.what;
    k.use(rig.c());
    EXPECT_EQ(m.draws, 1) << k.what;
    // Just four characters are compared, because the print case puts its x right behind "AB".
    EXPECT_EQ(rig.Row(2).substr(0, 4), "  AB") << k.what;
    // A second use of the screen must not draw again.
    ConPrint(rig.c(), "");
    EXPECT_EQ(m.draws, 1) << k.what;
  }
}

TEST(ConDeferDraw, AFilesReadsAndWritesLeaveItPutOff) {
  DosTree tree;
  tree.File("IN.TXT", "line\r\n");
  Rig rig("x", {{"PC_DRIVE_C", tree.root()}});
  Console& c = rig.c();
  ConOpen(c, "IN.TXT", "I", 1);
  ConOpen(c, "OUT.TXT", "O", 2);
  Marker m;
  // Put off after both files are open, so the count covers the reads, the writes and the closing.
  ConDeferDraw(c, Marker::Draw, &m);
  while (!ConEof(c, 1)) ConFileWrite(c, 2, ConLineInputFile(c, 1));
  // Closes both files at once, and comes before the comparison so that the output is complete on
  // disk.
  ConClose(c);
  EXPECT_EQ(m.draws, 0);
  // The line is read without its CR LF, and the write adds none.
  EXPECT_EQ(tree.Read("OUT.TXT"), "line");
}

// A run that ends with a drawing still put off shows it on its last screen, whatever ends it.
TEST(ConDeferDraw, TheLastScreenShowsADrawingPutOff) {
  // 0 returns from the program normally, 1 ends it with ConEnd, 2 ends it with an error that no
  // handler takes.
  for (int how : {0, 1, 2}) {
    // Declared outside the program's body, because the drawing runs after the body has been left
    // and still uses the Marker.
    Marker m;
    Program p{"t", ProgramKind::Screen, [&](Console& c) {
                ConDeferDraw(c, Marker::Draw, &m);
                if (how == 1) ConEnd(c, 4);
                if (how == 2) ConRaise(err::kIllegalFunctionCall);
              }};
    // dump holds the last screen of the run, where row 2 must show the drawing.
    RunResult r = RunInProcess(p, "", {});
    EXPECT_EQ(LineOf(r.dump, 2).substr(0, 4), "  AB") << how;
    EXPECT_EQ(m.draws, 1) << how;
  }
}

}  // namespace
