// Screen primitives: rectangles, text, saved areas, the framed box, its zoom and shadow.
#include "toolkit/screen.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/screen_dump.h"
#include "support/test_support.h"
#include "toolkit/bios.h"

namespace {

// One byte per glyph in the DOS code page, whereas the expected rows further down spell the same
// frame in UTF-8.
const char* kDouble = "\xC9\xBB\xC8\xBC\xBA\xCD";

// Fills the screen with a pattern so restores can be checked byte for byte.
void Pattern(Rig& rig) {
  // Each screen cell is two bytes, the character and then its attribute, so 2000 cells cover 25
  // rows of 80.
  uint8_t* t = rig.m().Text();
  for (int i = 0; i < 2000; ++i) {
    // Neither 26 nor 128 divides 80, so neighbouring rows differ and a restore that lands one row
    // or column off shows up.
    t[2 * i] = uint8_t('A' + i % 26);
    t[2 * i + 1] = uint8_t(i % 128);
  }
}

// The explicit length matters: the pattern's first attribute is 0, which would end a C string
// after one character.
std::string Snapshot(Rig& rig) { return std::string(reinterpret_cast<char*>(rig.m().Text()), 4000); }

TEST(FillRect, FillsAndPaintRectKeepsCharacters) {
  Rig rig;
  Pattern(rig);
  std::string before = Snapshot(rig);
  // Row, column, height, width: rows 2 to 5 and columns 3 to 7.
  PaintRect(rig.c(), 2, 3, 4, 5, 0x4E);
  for (int r = 1; r <= 25; ++r)
    for (int col = 1; col <= 80; ++col) {
      EXPECT_EQ(rig.Char(r, col), uint8_t(before[((r - 1) * 80 + col - 1) * 2]));
      bool inside = r >= 2 && r <= 5 && col >= 3 && col <= 7;
      if (inside) {
        EXPECT_EQ(rig.Attr(r, col), 0x4E);
      }
    }
  FillRect(rig.c(), 1, 1, 25, 80, 32, 7);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(rig.Row(r), "");
  EXPECT_EQ(rig.Attr(25, 80), 7);
}

TEST(WriteAt, RunsOnToTheNextRowAndLeavesTheCursor) {
  Rig rig;
  // Only six cells remain from column 75, so "012345" ends row 3 and "6789" starts row 4.
  WriteAt(rig.c(), 3, 75, "0123456789", 0x1F);
  EXPECT_EQ(rig.Row(3), std::string(74, ' ') + "012345");
  EXPECT_EQ(rig.Row(4), "6789");
  EXPECT_EQ(rig.Attr(4, 4), 0x1F);
  EXPECT_EQ(rig.m().CursorRow(), 0);
  // An empty string must touch no cell, so the attribute stays 7.
  WriteAt(rig.c(), 5, 1, "", 0x1F);
  EXPECT_EQ(rig.Attr(5, 1), 7);
}

TEST(PaintWindow, SaveAndRestoreAreByteForByteForEveryShadowKind) {
  for (int kind = 0; kind <= 11; ++kind) {
    Rig rig;
    Pattern(rig);
    std::string before = Snapshot(rig);
    // The caller sizes the buffer, and the size depends on the shadow kind as well as on the 10
    // rows and 30 columns.
    std::string save(size_t(SaveBytes(10, 30, kind)), '\0');
    PaintWindow(rig.c(), 0, kDouble, 10, 5, 40, 15, 0x1F, 0x1E, 0, 0x08, kind, save);
    // Without this check a PaintWindow that drew nothing would pass the restore check below.
    EXPECT_NE(Snapshot(rig), before) << "kind " << kind;
    // Row comes first here but column first in PaintWindow, whose right and bottom edges are
    // exclusive: 10, 5, 40, 15 is 30 columns by 10 rows.
    RestoreRect(rig.c(), 5, 10, 10, 30, kind, save);
    EXPECT_EQ(Snapshot(rig), before) << "kind " << kind;
  }
}

TEST(PaintWindow, ShadowKind1SavesTheWidenedArea) {
  Rig rig;
  Pattern(rig);
  // 11 rows of 32 columns at 2 bytes a cell: the 30 by 10 box plus two columns on the left and one
  // row below.
  std::string save(704, '\0');
  PaintWindow(rig.c(), 0, kDouble, 10, 5, 40, 15, 0x1F, 0x1E, 0, 0x08, 1, save);
  ASSERT_EQ(save.size(), 704u);  // rows 5-15, columns 8-39
  // The first screen is painted over by now, so an untouched copy of the pattern supplies the
  // expected bytes.
  Rig fresh;
  Pattern(fresh);
  const uint8_t* t = fresh.m().Text();
  EXPECT_EQ(save.substr(0, 64), std::string(reinterpret_cast<const char*>(t + (4 * 80 + 7) * 2), 64));
  // Ten saved rows of 64 bytes precede this one, which makes it screen row 15.
  EXPECT_EQ(save.substr(640, 64), std::string(reinterpret_cast<const char*>(t + (14 * 80 + 7) * 2), 64));
}

TEST(PaintWindow, DrawsFrameInteriorAndShadowGeometry) {
  Rig rig;
  std::string none;
  // Box at columns 10..19, rows 5..9; right shadow of blocks.
  PaintWindow(rig.c(), 0, kDouble, 10, 5, 20, 10, 0x1F, 0x1E, 0, 0x70, 4, none);
  EXPECT_EQ(rig.Row(5), std::string(9, ' ') + "╔════════╗");
  EXPECT_EQ(rig.Row(6), std::string(9, ' ') + "║        ║██");
  EXPECT_EQ(rig.Row(9), std::string(9, ' ') + "╚════════╝██");
  // The shadow is the box moved two columns right and one row down, so its bottom row covers
  // columns 12 to 21.
  EXPECT_EQ(rig.Row(10), std::string(11, ' ') + "██████████");
  EXPECT_EQ(rig.Row(5).size(), std::string(9, ' ').size() + std::string("╔════════╗").size());
  EXPECT_EQ(rig.Attr(6, 12), 0x1F);
  EXPECT_EQ(rig.Attr(5, 10), 0x1E);
  EXPECT_EQ(rig.Attr(10, 21), 0x70);

  Rig left;
  PaintWindow(left.c(), 0, kDouble, 10, 5, 20, 10, 0x1F, 0x1E, 0, 0x07, 5, none);
  EXPECT_EQ(left.Row(5), std::string(9, ' ') + "╔════════╗");
  EXPECT_EQ(left.Row(6), std::string(7, ' ') + "░░║        ║");
  EXPECT_EQ(left.Row(10), std::string(7, ' ') + "░░░░░░░░░░");

  Rig attr_only;
  Pattern(attr_only);
  PaintWindow(attr_only.c(), 0, kDouble, 10, 5, 20, 10, 0x1F, 0x1E, 0, 0x08, 2, none);
  EXPECT_EQ(attr_only.Attr(6, 20), 0x08);
  // Cell 419 leaves 3 modulo 26, so a 'D' is expected.
  EXPECT_EQ(attr_only.Char(6, 20), 'A' + (5 * 80 + 19) % 26);  // characters stay
  EXPECT_EQ(attr_only.Attr(5, 20), (4 * 80 + 19) % 128);        // the top row has no shadow
}

// Records the box on the screen at every zoom pause.
class PauseRecorder : public pc::Presenter {
 public:
  void Service(pc::Machine& m, pc::Moment moment) override {
    if (moment != pc::Moment::Pause) return;
    // 99 lies beyond every row and column, so a top still at 99 means that no character was found.
    int top = 99, bottom = 0, left = 99, right = 0;
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 80; ++c)
        if (m.Text()[(r * 80 + c) * 2] != ' ') {
          top = std::min(top, r);
          bottom = std::max(bottom, r);
          left = std::min(left, c);
          right = std::max(right, c);
        }
    sizes.push_back(top == 99 ? std::pair{0, 0} : std::pair{right - left + 1, bottom - top + 1});
  }
  std::vector<std::pair<int, int>> sizes;  // width, height
};

TEST(PaintWindow, ZoomGrowsFromTheCentreAndDrawsTheFullBoxOnceMore) {
  pc::Machine m(pc::Settings{}, pc::MakeVirtualClock());
  PauseRecorder rec;
  m.SetPresenter(&rec);
  {
    Console c(m);
    std::string none;
    PaintWindow(c, 500, kDouble, 10, 5, 30, 15, 0x1F, 0x1E, 1, 0x08, 0, none);
  }
  // The recorder is declared after the machine and so destroyed first; detaching it keeps the
  // machine from holding a dangling pointer.
  m.SetPresenter(nullptr);
  // A pause before each step: nothing, then the four growing sizes (the fourth is full).
  std::vector<std::pair<int, int>> expected = {{0, 0}, {9, 5}, {15, 7}, {20, 9}, {20, 10}};
  // Comparing the whole list also catches a missing or an extra pause.
  EXPECT_EQ(rec.sizes, expected);
}

TEST(ShiftRect, MovesARectangleOneRowDownOrUp) {
  Rig rig;
  WriteAt(rig.c(), 3, 1, "abc", 7);
  WriteAt(rig.c(), 4, 1, "def", 7);
  std::string buf;
  ShiftRect(rig.c(), 'D', buf, 3, 1, 2, 3);
  EXPECT_EQ(rig.Row(3), "abc");  // the row left uncovered keeps its old contents
  EXPECT_EQ(rig.Row(4), "abc");
  EXPECT_EQ(rig.Row(5), "def");
  // The rectangle now starts at row 4, so rows 4 and 5 move to 3 and 4.
  ShiftRect(rig.c(), 'U', buf, 4, 1, 2, 3);
  EXPECT_EQ(rig.Row(3), "abc");
  EXPECT_EQ(rig.Row(4), "def");
}

TEST(MonoAdapter, TextBufferIsAtB000) {
  Rig rig("", {{"PC_ADAPTER", "mono"}});
  WriteAt(rig.c(), 1, 1, "M", 7);
  EXPECT_EQ(rig.m().memory().Byte(0xB000, 0), 'M');
  // The colour segment must stay untouched, which shows that the write went to the mono buffer
  // alone.
  EXPECT_EQ(rig.m().memory().Byte(0xB800, 0), 0);
}

}  // namespace
