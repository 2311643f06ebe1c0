// The toolkit's BIOS services: attributes, the adapter and video mode, the mouse, memory.
#include "toolkit/bios.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

TEST(Attributes, MakeAttrAndItsSplits) {
  EXPECT_EQ(MakeAttr(14, 1), 0x1E);
  // Foreground 31 is 16 + 15: the 15 fills the low nibble and the 16 moves up to bit 7, giving 80h
  // + 0Fh.
  EXPECT_EQ(MakeAttr(31, 0), 0x8F);
  EXPECT_EQ(MakeAttr(7, 9), 0x97);
  EXPECT_EQ(AttrForeground(0x8F), 31);
  EXPECT_EQ(AttrForeground(0x1E), 14);
  // Bit 7 belongs to the foreground when splitting, so 9Fh gives background 1, not 9. The 97h made
  // from (7, 9) above would likewise split into 23 and 1.
  EXPECT_EQ(AttrBackground(0x9F), 1);
}

TEST(MonitorType, AnswersAsTheAdapterSetting) {
  struct Case { const char* adapter; int code; int mode; } cases[] = {
      {"vga", 4, 3}, {"mcga", 3, 3}, {"ega", 2, 3}, {"cga", 1, 3}, {"mono", 0, 7},
  };
  for (const Case& k : cases) {
    // The adapter is an environment setting handed over at construction, so each case needs its
    // own machine.
    Rig rig("", {{"PC_ADAPTER", k.adapter}});
    EXPECT_EQ(MonitorType(rig.c()), k.code) << k.adapter;
    EXPECT_EQ(GetVideoMode(rig.c()), k.mode) << k.adapter;
  }
}

TEST(Mouse, ResetStatusAndMove) {
  Rig none;
  EXPECT_EQ(MouseReset(none.c()), 0);
  Rig rig("{Mouse:2,3}{MouseLeft}x");
  EXPECT_EQ(MouseReset(rig.c()), -1);
  MouseMoveTo(rig.c(), 5, 10);
  int buttons = 0, row = 0, col = 0;
  MouseStatus(rig.c(), buttons, row, col);
  EXPECT_EQ(row, 5);
  EXPECT_EQ(col, 10);
  EXPECT_EQ(buttons, 0);
  rig.m().KeyWaiting();  // the script moves the pointer and presses the button
  MouseStatus(rig.c(), buttons, row, col);
  // The script's {Mouse:2,3} is an offset from the place set by MouseMoveTo: 5 + 2 = 7 and 10 + 3
  // = 13.
  EXPECT_EQ(row, 7);
  EXPECT_EQ(col, 13);
  EXPECT_EQ(buttons, 1);
  MouseStatus(rig.c(), buttons, row, col);
  EXPECT_EQ(buttons, 0);  // released once seen
  EXPECT_EQ(MemoryBytes(rig.c()), 655360);
}

}  // namespace
