// Code page 437 as the terminal shows it: Unicode glyphs, ASCII look-alikes, DEC line graphics.
#include <gtest/gtest.h>

#include "platform/codepage.h"

namespace {

TEST(TerminalCodePage, KnownGlyphs) {
  struct Case { uint8_t code; char32_t unicode; char ascii; char dec; } cases[] = {
      {1, U'☺', 'o', 0},     {176, U'░', '.', 'a'},  {177, U'▒', ':', 'a'}, {205, U'═', '-', 'q'},
      {186, U'║', '|', 'x'}, {201, U'╔', '+', 'l'},  {187, U'╗', '+', 'k'}, {200, U'╚', '+', 'm'},
      {188, U'╝', '+', 'j'}, {196, U'─', '-', 'q'},  {179, U'│', '|', 'x'}, {197, U'┼', '+', 'n'},
      {219, U'█', '#', '0'}, {254, U'■', '#', 0},    {130, U'é', 'e', 0},   {'A', U'A', 'A', 0},
      {0, U' ', ' ', 0},     {255, U'\u00A0', ' ', 0}, {248, U'°', 'o', 'f'}, {127, U'⌂', '^', 0},
  };
  for (const Case& c : cases) {
    // The cast makes a failure print the code as a number; a uint8_t would print as a character.
    EXPECT_EQ(pc::Cp437ToUnicode(c.code), c.unicode) << int(c.code);
    EXPECT_EQ(pc::Cp437ToAscii(c.code), c.ascii) << int(c.code);
    EXPECT_EQ(pc::Cp437ToDecGraphics(c.code), c.dec) << int(c.code);
  }
}

TEST(TerminalCodePage, EveryLookAlikeIsPrintableAscii) {
  // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
  for (int code = 0; code < 256; ++code) {
    char a = pc::Cp437ToAscii(uint8_t(code));
    EXPECT_GE(a, 0x20) << code;
    EXPECT_LE(a, 0x7E) << code;
  }
}

}  // namespace
