// INT 10h functions 06h and 07h: the window's rows moved and blanked, and each scroll kept as
// an event for the presenter, up to the limit beyond which none are.
#include <gtest/gtest.h>

#include <string>

#include "platform/machine.h"

namespace {

// Row r of the text screen, columns 0-9, as characters.
std::string Row(pc::Machine& m, int r) {
  // Each screen cell is two bytes, character then attribute, so the cell index is doubled: row 2,
  // column 3 is byte (2 * kCols + 3) * 2.
  std::string s;
  for (int c = 0; c < 10; ++c) s += char(m.Text()[(r * pc::kCols + c) * 2]);
  return s;
}

// Writes character bytes only, a different letter for each row, so a row that moved can be told by
// its letter. Attributes stay as the machine set them.
void Fill(pc::Machine& m) {
  for (int r = 0; r < pc::kRows; ++r)
    for (int c = 0; c < pc::kCols; ++c) m.Text()[(r * pc::kCols + c) * 2] = uint8_t('a' + r);
}

// Packs the window as the BIOS call takes it: AL the line count, BH the fill attribute, CH/CL the
// top left corner and DH/DL the bottom right.
void Bios(pc::Machine& m, int ah, int al, int attr, int top, int left, int bottom, int right) {
  pc::Regs r;
  r.ax = uint16_t(ah << 8 | al);
  r.bx = uint16_t(attr << 8);
  r.cx = uint16_t(top << 8 | left);
  r.dx = uint16_t(bottom << 8 | right);
  m.Interrupt(0x10, r);
}

TEST(VideoScroll, UpAndDownMoveTheRowsAndAreKept) {
  struct Case {
    const char* what;
    int ah, al, top, left, bottom, right;
    const char* rows;  // rows 0-5, first character of each
    // Top, bottom, left, right, then the lines moved, negative for down, and the attribute. A
    // count of 0 or one above the height is kept as the full height: 9 lines down in rows 1-4
    // gives -4.
    pc::ScrollEvent event;
  } cases[] = {
      {"up one", 0x06, 1, 1, 0, 4, 79, "acde f", {1, 4, 0, 79, 1, 0x1E}},
      {"down two", 0x07, 2, 1, 0, 4, 79, "a  bcf", {1, 4, 0, 79, -2, 0x1E}},
      {"zero blanks the window", 0x06, 0, 1, 0, 4, 79, "a    f", {1, 4, 0, 79, 4, 0x1E}},
      {"more than the height blanks it", 0x07, 9, 1, 0, 4, 79, "a    f", {1, 4, 0, 79, -4, 0x1E}},
      {"part of the rows", 0x06, 1, 1, 0, 4, 39, "acde f", {1, 4, 0, 39, 1, 0x1E}},
  };
  for (const Case& c : cases) {
    pc::Machine m(pc::Settings{}, pc::MakeVirtualClock());
    Fill(m);
    Bios(m, c.ah, c.al, 0x1E, c.top, c.left, c.bottom, c.right);
    std::string firsts;
    for (int r = 0; r < 6; ++r) firsts += Row(m, r)[0];
    EXPECT_EQ(firsts, c.rows) << c.what;
    // Row 2 is blank only in the cases that clear it, and only then must it carry the call's
    // attribute.
    if (firsts[2] == ' ') {
      EXPECT_EQ(m.Text()[(2 * pc::kCols) * 2 + 1], 0x1E) << c.what;
    }
    auto events = m.TakeScrolls();
    ASSERT_EQ(events.size(), 1u) << c.what;
    EXPECT_EQ(events[0], c.event) << c.what;
    EXPECT_TRUE(m.TakeScrolls().empty()) << c.what;
  }
}

TEST(VideoScroll, BeyondTheLimitNoneAreKeptUntilTaken) {
  pc::Machine m(pc::Settings{}, pc::MakeVirtualClock());
  for (size_t i = 0; i < pc::Machine::kMaxScrolls; ++i) Bios(m, 0x06, 1, 0x07, 0, 0, 24, 79);
  EXPECT_EQ(m.TakeScrolls().size(), pc::Machine::kMaxScrolls);
  // Five events too many lose the whole batch, not just the surplus. Taking the empty result also
  // resets the count, so the next scroll is kept again.
  for (size_t i = 0; i < pc::Machine::kMaxScrolls + 5; ++i) Bios(m, 0x06, 1, 0x07, 0, 0, 24, 79);
  EXPECT_TRUE(m.TakeScrolls().empty());
  Bios(m, 0x07, 1, 0x07, 0, 0, 24, 79);
  EXPECT_EQ(m.TakeScrolls().size(), 1u);
}

}  // namespace
