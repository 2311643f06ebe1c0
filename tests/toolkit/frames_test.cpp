// The catalogue: seventeen frame strings, shadow kinds over text, names the demonstration shows.
#include "toolkit/frames.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/test_support.h"
#include "toolkit/state.h"
#include "toolkit/windows.h"

namespace {

// Checks the frame strings and shadow kinds, first as table lookups and then as cells on the
// screen. The drawing tests call InitWindows before OpenWindow on a fresh Rig and read characters
// and attributes back by row and column, both counted from 1. OpenWindow takes row, column, height
// and width, so 5, 10, 5, 12 covers rows 5-9 and columns 10-21. The shadow tests also close the
// window and expect the covered cells to come back.
std::vector<int> Codes(const std::string& s) {
  std::vector<int> v;
  // Box characters lie above 127, so the cast to uint8_t keeps them from turning negative where
  // char is signed.
  for (char ch : s) v.push_back(uint8_t(ch));
  return v;
}

TEST(FrameStyles, TheSeventeenStrings) {
  // The order is top left, top right, bottom left, bottom right, vertical side, horizontal side:
  // 218 191 192 217 179 196 is the single-line box.
  const std::vector<std::vector<int>> want = {
      {32, 32, 32, 32, 32, 32},       {218, 191, 192, 217, 179, 196}, {201, 187, 200, 188, 186, 205},
      {213, 184, 212, 190, 179, 205}, {214, 183, 211, 189, 186, 196}, {219, 219, 219, 219, 219, 219},
      {176, 176, 176, 176, 176, 176}, {177, 177, 177, 177, 177, 177}, {178, 178, 178, 178, 178, 178},
      {194, 194, 192, 217, 179, 196}, {203, 203, 200, 188, 186, 205}, {209, 209, 212, 190, 179, 205},
      {210, 210, 211, 189, 186, 196}, {195, 180, 192, 217, 179, 196}, {204, 185, 200, 188, 186, 205},
      {198, 181, 212, 190, 179, 205}, {199, 182, 211, 189, 186, 196}};
  Rig rig;
  InitWindows(rig.c());
  for (int style = 0; style < kFrameStyleCount; ++style) {
    EXPECT_EQ(Codes(FrameStyleString(style)), want[size_t(style)]) << style;
    EXPECT_EQ(Toolkit(rig.c()).FrameStyles[size_t(style)], FrameStyleString(style)) << style;
  }
  EXPECT_EQ(FrameStyleString(17), "");
  EXPECT_EQ(FrameStyleString(-1), "");
}

TEST(ShadowKinds, NamesAndCharacters) {
  const char* names[] = {"Flat",        "Reattribute",  "Reattribute",  "Solid",
                         "Solid",       "Light Hatch",  "Light Hatch",  "Medium Hatch",
                         "Medium Hatch", "Heavy Hatch", "Heavy Hatch"};
  // 0 stands for a kind that puts down no character: 1 and 2 only recolour the cells they cover.
  const int chars[] = {0, 0, 0, 219, 219, 176, 176, 177, 177, 178, 178};
  for (int k = 0; k < kShadowKindCount; ++k) {
    EXPECT_EQ(ShadowKindName(k), names[k]) << k;
    EXPECT_EQ(ShadowCharacter(k), chars[k]) << k;
  }
  EXPECT_EQ(ShadowKindName(11), "");
}

TEST(Frames, StyleZeroIsABorderOfBlanksInTheFrameColour) {
  Rig rig;
  InitWindows(rig.c());
  OpenWindow(rig.c(), 5, 10, 5, 12, 0x1F, 0x4F, 0, 0, 0, 0);
  for (int col = 10; col <= 21; ++col) {
    EXPECT_EQ(rig.Char(5, col), ' ');
    EXPECT_EQ(rig.Attr(5, col), 0x4F);
  }
  EXPECT_EQ(rig.Attr(7, 10), 0x4F);
  EXPECT_EQ(rig.Attr(7, 11), 0x1F);
}

TEST(Frames, ReattributeShadowKeepsTextSolidReplacesIt) {
  for (int kind : {1, 3}) {
    Rig rig;
    InitWindows(rig.c());
    for (int r = 1; r <= 25; ++r)
      for (int col = 1; col <= 80; ++col) rig.m().Text()[((r - 1) * 80 + col - 1) * 2] = 'T';
    OpenWindow(rig.c(), 5, 10, 6, 20, 0x1F, 0x1F, 1, 0x08, kind, 0);
    // Left shadow: columns 8-9 from row 6 to row 11, and row 11 from column 8 to 27.
    for (auto [r, col] : {std::pair{6, 8}, {11, 9}, {11, 27}}) {
      EXPECT_EQ(rig.Char(r, col), kind == 1 ? 'T' : 219) << kind;
      EXPECT_EQ(rig.Attr(r, col), 0x08) << kind;
    }
    EXPECT_EQ(rig.Attr(5, 8), 0x07) << kind;
    EXPECT_EQ(rig.Attr(11, 28), 0x07) << kind;
    CloseWindow(rig.c());
    EXPECT_EQ(rig.Char(11, 9), 'T');
    EXPECT_EQ(rig.Attr(11, 9), 0x07);
  }
}

TEST(Frames, ClosingARightShadowRestoresItsColumnsAndRow) {
  Rig rig;
  InitWindows(rig.c());
  for (int col = 1; col <= 80; ++col) rig.m().Text()[((14 - 1) * 80 + col - 1) * 2] = 'S';
  // The window covers rows 5-13 and columns 10-39, so the shadow takes columns 40-41 from row 6
  // down and row 14 from column 12; column 11 of that row stays 'S'.
  OpenWindow(rig.c(), 5, 10, 9, 30, 0x1F, 0x1F, 2, 0x00, 10, 0);
  EXPECT_EQ(rig.Char(6, 40), 178);
  EXPECT_EQ(rig.Char(13, 41), 178);
  EXPECT_EQ(rig.Char(14, 12), 178);
  EXPECT_EQ(rig.Char(14, 11), 'S');
  CloseWindow(rig.c());
  EXPECT_EQ(rig.Char(6, 40), ' ');
  EXPECT_EQ(rig.Char(13, 41), ' ');
  EXPECT_EQ(rig.Char(14, 41), 'S');
  EXPECT_EQ(rig.Attr(14, 41), 0x07);
}

}  // namespace
