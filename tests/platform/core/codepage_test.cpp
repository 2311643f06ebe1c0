// Code page 437 as the terminal shows it (Unicode glyphs, ASCII look-alikes, DEC line graphics)
// and typed UTF-8 decoded to it.
#include <gtest/gtest.h>

#include "platform/core/codepage.h"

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
    EXPECT_EQ(pc::Cp437ToUnicode(c.code), c.unicode) << int(c.code);
    EXPECT_EQ(pc::Cp437ToAscii(c.code), c.ascii) << int(c.code);
    EXPECT_EQ(pc::Cp437ToDecGraphics(c.code), c.dec) << int(c.code);
  }
}

TEST(TerminalCodePage, EveryLookAlikeIsPrintableAscii) {
  for (int code = 0; code < 256; ++code) {
    char a = pc::Cp437ToAscii(uint8_t(code));
    EXPECT_GE(a, 0x20) << code;
    EXPECT_LE(a, 0x7E) << code;
  }
}

}  // namespace

namespace {

// kShort asks for more bytes, judged by the count the lead byte promises: E2 needs three, so E2
// 'A' is still short, and one more byte makes it bad. For kBad the length covers only the broken
// start: F0 9F 'A' '!' gives 2, leaving 'A' to be read as itself.
TEST(DecodeUtf8, CharactersShortAndBrokenSequences) {
  struct Case {
    std::string bytes;
    pc::Utf8 result;
    char32_t c;
    size_t length;
  } cases[] = {
      {"A", pc::Utf8::kDone, U'A', 1},
      {"\xC3\xA9x", pc::Utf8::kDone, U'é', 2},
      {"\xE2\x95\x90", pc::Utf8::kDone, U'═', 3},
      {"\xF0\x9F\x98\x80", pc::Utf8::kDone, U'😀', 4},
      {"\xE2\x95", pc::Utf8::kShort, 0, 0},
      {"\xE2" "A", pc::Utf8::kShort, 0, 0},  // too short to say yet
      {"\xE2" "AB", pc::Utf8::kBad, 0, 1},
      {"\xF0\x9F" "A!", pc::Utf8::kBad, 0, 2},
      {"\x80", pc::Utf8::kBad, 0, 1},
      {"\xF8\x80\x80\x80", pc::Utf8::kBad, 0, 1},
  };
  for (const Case& k : cases) {
    char32_t c = 0;
    size_t length = 0;
    EXPECT_EQ(pc::DecodeUtf8(k.bytes, c, length), k.result) << k.bytes;
    if (k.result == pc::Utf8::kDone) {
      EXPECT_EQ(c, k.c) << k.bytes;
    }
    if (k.result != pc::Utf8::kShort) {
      EXPECT_EQ(length, k.length) << k.bytes;
    }
  }
}

// The answer 0 means "not found", so the loop starts at 1. Codes 32 to 127 are skipped, 127 with
// its house glyph among them.
TEST(UnicodeToCp437, EveryCodeAboveAsciiAndTheGraphicsBelowIt) {
  for (int code = 1; code < 256; ++code) {
    if (code >= 32 && code < 128) continue;
    EXPECT_EQ(pc::UnicodeToCp437(pc::Cp437ToUnicode(uint8_t(code))), code) << code;
  }
  EXPECT_EQ(pc::UnicodeToCp437(U'€'), 0);
  EXPECT_EQ(pc::UnicodeToCp437(U'A'), 0);  // ASCII is not looked up
}

}  // namespace
