// The pop-up calculator: key sequences and the display they leave, memory, flags and the window.
#include "toolkit/calculator.h"

#include <gtest/gtest.h>

#include <limits>

#include "console/machine_access.h"
#include "support/test_support.h"
#include "toolkit/windows.h"

namespace {

// The calculator as the payment form opens it: window at row 5, column 49; its display line is
// screen row 7, the operator at column 55 and the number at columns 56-70; the "M" at column 53.
constexpr int kDisplayRow = 7, kOperatorCol = 55, kMemoryCol = 53;

std::string Cells(Rig& rig, int row, int col, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    int ch = rig.Char(row, col + i);
    s += ch == 0 ? ' ' : char(ch);
  }
  return s;
}

std::string Snapshot(Rig& rig) { return std::string(reinterpret_cast<char*>(rig.m().Text()), 4000); }

// Runs the calculator on the keys and returns the display (operator and 15 characters) as it
// stands when the keys run out.
std::string Display(const std::string& keys, Rig* keep = nullptr) {
  Rig own(keys);
  Rig& rig = keep ? *keep : own;
  InitWindows(rig.c());
  EXPECT_THROW(PopCalculator(rig.c(), 5, 49, 95, 1), pc::InputExhausted) << keys;
  return Cells(rig, kDisplayRow, kOperatorCol, 16);
}

std::string Repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

TEST(PopCalculator, KeySequencesAndTheirDisplay) {
  struct Case {
    std::string keys;
    std::string display;  // the operator position, then the 15 characters (blanks at the end left out)
  };
  const Case cases[] = {
      {"", "          0.0000"},
      {"1+2=", "          3.0000"},
      {"1+2=*4=", "         12.0000"},
      {"1+2=*4=7", "          7.0000"},
      {"1+2{Enter}", "          3.0000"},
      {"1.5", "          1.5000"},
      {"1.5{F2}.2", "          0.2000"},
      {"1..5", "          1.5000"},
      {"3-5=", "         -2.0000"},
      {"2/3=", "          0.6667"},
      {"1.23456", "          1.2346"},  // digits past the fourth are kept and round the shown four
      {"1.23456*2=", "          2.4691"},
      {"5**", "          0.0000"},  // the second operator applies the first with an entry of 0
      {"5+", "          5.0000"},    // right after an operator: the accumulator, no operator
      {"5+3", "+         3.0000"},   // the pending operator from the first digit on
      {"6/2", "/         2.0000"},
      {"9999999999", " 9999999999.0000"},
      {"99999999999", " OVERFLOW"},
      {"99999999999+", " OVERFLOW"},
      {"999999999999", "          9.0000"},  // a digit after an overflow starts a new entry
      {"9999999999+1=", " OVERFLOW"},
      {"5/0=", " DIV BY 0 !"},
      {"5/0=3", "          3.0000"},
      {"5/0/", " DIV BY 0 !"},
      {"8/0/2=", "          4.0000"},  // the accumulator kept; a later division clears the flag
      {"0-1000000000=", " %-1000000000.00"},  // the cut overflow form of the mask
      {"0-9999999999=*1000=", " %-9999999999000"},
      {"0-9999999999=*1001=", " OVERFLOW"},  // -10^13 and below would lose digits
      {"12S{F2}R3", "        123.0000"},              // digits after R append
      {"12S{F2}5R", "         12.0000"},
      {"7S5{F1}R", "          0.0000"},              // F1 clears the memory too
      {"7S{F3}R", "          0.0000"},
      {"9999999999*9=S1R", " OVERFLOW"},  // a recalled memory past the limit
      {"9999999999" + Repeat("S*R=", 9) + "S1R", " OVERFLOW"},  // an infinite memory
      {"9999999999" + Repeat("S*R=", 9) + "S1R-R=", " OVERFLOW"},
      {"9999999999" + Repeat("S*R=", 9) + "{F1}4", "          4.0000"},
      {"3x{Home}", "          3.0000"},  // other keys are ignored
  };
  for (const Case& k : cases) {
    std::string want = k.display;
    want.resize(16, ' ');
    EXPECT_EQ(Display(k.keys), want) << k.keys;
  }
}

TEST(PopCalculator, MemoryMark) {
  struct Case {
    const char* keys;
    char mark;
  };
  const Case cases[] = {{"5", ' '}, {"5S", 'M'}, {"5s", 'M'}, {"5S{F3}", ' '}, {"5S{F1}", ' '}, {"5S9", 'M'}};
  for (const Case& k : cases) {
    Rig rig(k.keys);
    Display(k.keys, &rig);
    EXPECT_EQ(Cells(rig, kDisplayRow, kMemoryCol, 1)[0], k.mark) << k.keys;
  }
}

TEST(PopCalculator, WindowAndLegend) {
  Rig rig("");
  Display("", &rig);
  EXPECT_EQ(rig.Row(5).substr(48), "╔═════[ Calculator ]═════╗");
  EXPECT_EQ(rig.Row(6).substr(48), "║ ┌────────────────────┐ ║");
  EXPECT_EQ(rig.Row(7).substr(48), "║ │             0.0000 │ ║");
  EXPECT_EQ(rig.Row(10).substr(48), "║   7 8 9   +  Add       ║");
  EXPECT_EQ(rig.Row(16).substr(48), "║   S -Store  R -Recall  ║");
  EXPECT_EQ(rig.Row(18).substr(48), "╚═════[ Esc - Exit ]═════╝");
  EXPECT_EQ(rig.Attr(10, 52), 95);
  EXPECT_EQ(rig.Attr(19, 48), 8);  // the shadow on the left
}

TEST(PopCalculator, KeyboardFlagsAndTheScreenComeBack) {
  struct Case {
    int before, during, after;
  };
  // Insert, Caps Lock, Num Lock and Scroll Lock come back; the shift bits below read as 0.
  const Case cases[] = {{0x00, 0x20, 0x00}, {0xD0, 0xF0, 0xD0}, {0x23, 0x23, 0x20}, {0x4F, 0x6F, 0x40}};
  for (const Case& k : cases) {
    Rig rig("12+3");
    InitWindows(rig.c());
    ConDefSeg(rig.c(), 0);
    ConPoke(rig.c(), 0x417, k.before);
    EXPECT_THROW(PopCalculator(rig.c(), 5, 49, 95, 1), pc::InputExhausted);
    ConDefSeg(rig.c(), 0);
    EXPECT_EQ(ConPeek(rig.c(), 0x417), k.during) << k.before;
  }
  for (const Case& k : cases) {
    Rig rig("12+3{Esc}");
    InitWindows(rig.c());
    ConDefSeg(rig.c(), 0);
    ConPoke(rig.c(), 0x417, k.before);
    const std::string screen = Snapshot(rig);
    PopCalculator(rig.c(), 5, 49, 95, 1);
    ConDefSeg(rig.c(), 0);
    EXPECT_EQ(ConPeek(rig.c(), 0x417), k.after) << k.before;
    EXPECT_EQ(Snapshot(rig), screen);
  }
}

TEST(CalcApply, ChainRules) {
  struct Case {
    char op;
    long double acc, entry;
    long double accAfter;
    int division, overflow;
  };
  const Case cases[] = {
      {'+', 1, 2, 3, 0, 0},      {'-', 1, 2, -1, 0, 0},      {'*', 3, 4, 12, 0, 0},
      {'/', 1, 4, 0.25L, 0, 0},  {'/', 7, 0, 7, -1, 0},      {0, 9, 5, 5, 0, 0},
      {'*', 1e10L, 1e10L, 1e20L, 0, -1},                     {'-', 0, 1e13L, -1e13L, 0, -1},
      {'-', 0, 9999999999999.0L, -9999999999999.0L, 0, 0},
  };
  for (const Case& k : cases) {
    char op = k.op;
    long double acc = k.acc, entry = k.entry, scale = 0.01L;
    int division = 0, overflow = 0, point = -1;
    CalcApply(op, acc, entry, division, overflow, point, scale);
    EXPECT_EQ(acc, k.accAfter) << k.op;
    EXPECT_EQ(division, k.division) << k.op;
    EXPECT_EQ(overflow, k.overflow) << k.op;
    EXPECT_EQ(op, 0);
    EXPECT_EQ(entry, 0);
    EXPECT_EQ(point, 0);
    EXPECT_EQ(scale, 1);
  }
  // The overflow flag is never cleared here.
  char op = '+';
  long double acc = 1, entry = 1, scale = 1;
  int division = 0, overflow = -1, point = 0;
  CalcApply(op, acc, entry, division, overflow, point, scale);
  EXPECT_EQ(overflow, -1);
}

TEST(CalcDisplayText, FlagsAndValuesThatAreNotNumbers) {
  EXPECT_EQ(CalcDisplayText(3, 0, 0), "         3.0000");
  EXPECT_EQ(CalcDisplayText(3, -1, -1), "DIV BY 0 !     ");
  EXPECT_EQ(CalcDisplayText(3, 0, -1), "OVERFLOW       ");
  EXPECT_EQ(CalcDisplayText(std::numeric_limits<long double>::infinity(), 0, 0), "OVERFLOW       ");
  EXPECT_EQ(CalcDisplayText(std::numeric_limits<long double>::quiet_NaN(), 0, 0), "OVERFLOW       ");
  EXPECT_EQ(CalcDisplayText(-1e9L, 0, 0), "%-1000000000.00");
  // The limit is the double nearest to 9,999,999,999.9999, a little above it.
  EXPECT_FALSE(CalcOverLimit(9999999999.9999005L));
  EXPECT_TRUE(CalcOverLimit(9999999999.99991L));
  EXPECT_TRUE(CalcOverLimit(-1e13L));
  EXPECT_FALSE(CalcOverLimit(-9999999999999.9L));
}

}  // namespace
