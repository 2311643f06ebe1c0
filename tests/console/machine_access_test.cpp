// The register image, interrupts and memory access.
#include "console/machine_access.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

TEST(ConInterrupt, LoadsAndStoresTheRegisterImage) {
  Rig rig;
  Console& c = rig.c();
  // AH = 0Fh asks the video service for the current mode.
  ConRegSet(c, reg::kAX, 0x0F00);
  ConRegSet(c, reg::kSI, 0x1234);
  ConInterrupt(c, 0x10);
  EXPECT_EQ(ConRegGet(c, reg::kAX) & 0xFF, 3);   // AL: video mode
  EXPECT_EQ(ConRegGet(c, reg::kAX) >> 8, 80);    // AH: columns
  EXPECT_EQ(ConRegGet(c, reg::kSI), 0x1234);     // untouched entries keep their values
  ConRegSet(c, reg::kAX, 0x7700);
  ConInterrupt(c, 0x99);                          // nobody answers: registers unchanged
  EXPECT_EQ(ConRegGet(c, reg::kAX), 0x7700);
  // The answer fills all of AX, so nothing of the 7700h from before may remain.
  ConInterrupt(c, 0x12);
  EXPECT_EQ(ConRegGet(c, reg::kAX), 640);
}

TEST(ConInterrupt, KeyboardServicesSetTheZeroFlag) {
  Rig rig("k");
  Console& c = rig.c();
  // AH = 01h tests for a key without removing it; AH = 00h below reads and removes it.
  ConRegSet(c, reg::kAX, 0x0100);
  ConInterrupt(c, 0x16);
  // A clear zero flag means that a key is waiting.
  EXPECT_EQ(ConRegGet(c, reg::kFlags) & pc::kZeroFlag, 0);
  // The scan code 25h is in the high byte and the character 'k', 6Bh, in the low byte.
  EXPECT_EQ(ConRegGet(c, reg::kAX), 0x256B);
  ConRegSet(c, reg::kAX, 0x0000);
  ConInterrupt(c, 0x16);
  EXPECT_EQ(ConRegGet(c, reg::kAX), 0x256B);
  ConRegSet(c, reg::kAX, 0x0100);
  ConInterrupt(c, 0x16);
  // The read took the one key of the script, so the same test now finds the buffer empty.
  EXPECT_NE(ConRegGet(c, reg::kFlags) & pc::kZeroFlag, 0);
}

TEST(ConPeek, ReadsAndWritesTheCurrentSegment) {
  Rig rig;
  Console& c = rig.c();
  // Segment 40h is the BIOS data area: video mode at 49h, columns at 4Ah, the timer tick count at
  // 6Ch.
  ConDefSeg(c, 0x40);
  EXPECT_EQ(ConPeek(c, 0x49), 3);
  EXPECT_EQ(ConPeekWord(c, 0x4A), 80);
  EXPECT_EQ(ConPeekLong(c, 0x6C), rig.m().Ticks());
  ConDefSeg(c, 0xB800);
  ConPoke(c, 0, 'H');
  // Text memory holds a character byte and then its attribute. The word is stored low byte first:
  // 49h, 'I', at offset 2 and the attribute 1Fh at offset 3.
  ConPokeWord(c, 2, 0x1F49);
  EXPECT_EQ(rig.Row(1), "HI");
  EXPECT_EQ(rig.Attr(1, 2), 0x1F);
  // The 07h between the letters is the attribute of the first cell, which the byte poke at offset
  // 0 left alone.
  EXPECT_EQ(ConPeekText(c, 0, 3), std::string("H\x07I", 3));
  // Without a segment, the program's own data segment is current again.
  ConDefSeg(c);
  ConPoke(c, 0x10, 0xAB);
  EXPECT_EQ(rig.m().memory().Byte(pc::seg::kData, 0x10), 0xAB);
}

TEST(MachineAccessErrors, BadArgumentsAreError5) {
  Rig rig;
  Console& c = rig.c();
  // Gives 0 when the call raises nothing, so a missing error fails the comparison with 5.
  auto code = [&](auto&& call) {
    try {
      call();
    } catch (const ConError& e) {
      return e.number();
    }
    return 0;
  };
  EXPECT_EQ(code([&] { ConPoke(c, 0, 256); }), 5);
  EXPECT_EQ(code([&] { ConPoke(c, 0, -1); }), 5);
  EXPECT_EQ(code([&] { ConRegSet(c, 10, 0); }), 5);
  EXPECT_EQ(code([&] { ConRegGet(c, -1); }), 5);
  EXPECT_EQ(code([&] { ConInterrupt(c, 256); }), 5);
  // The refused pokes were aimed at this byte, which shows that the check comes before the write.
  EXPECT_EQ(rig.m().memory().Byte(pc::seg::kData, 0), 0);
}

}  // namespace
