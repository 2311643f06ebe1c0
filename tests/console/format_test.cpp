// Format masks, number text and number parsing, as tables of inputs and the text expected.
#include "console/format.h"

#include <gtest/gtest.h>

#include <cfloat>

#include "console/console.h"

namespace {

// Checks number formatting and parsing by comparing exact texts and values, mostly from tables run
// in a loop. UsingText is tried with one value per mask, while MaskState is also called repeatedly
// on one object, because it remembers where in the mask the next item starts. Errors are expected
// as a ConError carrying a number. A row pairs its input with the complete expected text, so
// blanks and the "%" overflow mark count.
struct MaskCase {
  const char* mask;
  Number value;
  const char* expected;
};

// Rounding comes before the width check: 99.5 in "##" becomes 100, which needs three places and so
// gets "%". The two 2.675 rows differ on purpose. The single is about 2.67499995 and gives 2.67,
// while the double gives 2.68 although its binary value also lies a hair below the half.
TEST(UsingText, MasksGiveTheirTexts) {
  const MaskCase cases[] = {
      // Two-digit fields, rounding into a third digit, overflow.
      {"##", 5, " 5"},
      {"##", 0, " 0"},
      {"##", 99.5, "%100"},
      {"##", 100, "%100"},
      {"##", -5, "-5"},
      {"##", -10, "%-10"},
      // The "0" rule and the sign taking the only integer position; half away from zero.
      {"#.##", 0.125, "0.13"},
      {"#.##", -0.125, "-.13"},
      {"#.##", 2.675f, "2.67"},
      {"#.##", 2.675, "2.68"},
      {"#.##", 1.005, "1.01"},
      {"#.##", 0.005, "0.01"},
      {"#.##", 0.0049, "0.00"},
      {"###.##", -0.5, " -0.50"},
      {".##", 0.5, ".50"},
      {".##", -0.5, "%-.50"},
      // The sign takes the field's only integer position and there are no decimals.
      {"#", -5, "%-5"},
      {"#", -0.3, "%-0"},
      {"#", 0.3, "0"},
      {"#", 0.5, "1"},
      {"######.##", 0.5, "     0.50"},
      {"######.##", -12.5, "   -12.50"},
      {"######.##", 1234.567, "  1234.57"},
      {"######.##", 1234567.5, "%1234567.50"},
      {"#########.##", 0, "        0.00"},
      {"#########.##", int16_t(18754), "    18754.00"},
      {"##########.####", 3.14159265358979, "         3.1416"},
      {"##########.####", -0.00005, "        -0.0001"},
      // Thousands grouping.
      {"###,###,###", 1234567, "  1,234,567"},
      {"###,###,###", -1234, "     -1,234"},
      {"###,###,###", 1234567890, "%1,234,567,890"},
      {"###,###,###", 0, "          0"},
      {"###,###,###", 999, "        999"},
      {"###,###,###", 1000, "      1,000"},
      {"#,###", -1234, "%-1,234"},
      {"##,##.##", 1234.5, "1,234.50"},
      // Literal text around the field, the "_" escape, characters that start no field.
      {" CURRENT DISK SIZE    ###,###,###", 21309440, " CURRENT DISK SIZE     21,309,440"},
      {" DISK SPACE AVAILABLE ###,###,###", 1048576, " DISK SPACE AVAILABLE   1,048,576"},
      {" CONV MEMORY SIZE         ###,###", 655360, " CONV MEMORY SIZE         655,360"},
      {" AVAILABLE MEMORY         ###,###", 1234, " AVAILABLE MEMORY           1,234"},
      {"######.### Seconds", 1.5f, "     1.500 Seconds"},
      {"######## ", 1234, "    1234 "},
      {"Number of Files: ###,###,###", 12, "Number of Files:          12"},
      {"_##", 5, "#5"},
      {"__##", 5, "_ 5"},
      {"##_", 5, " 5_"},
      {"A+B .5 1,2 $1 *x ##", 7, "A+B .5 1,2 $1 *x  7"},
      {"\\x ##", 7, "\\x  7"},
      {"Total ## items", 42, "Total 42 items"},
      {"##\\", 12, "12\\"},
      // Field kinds no program uses.
      {"**##", 5, "***5"},
      {"**##.#", -5, "**-5.0"},
      {"$$##.##", 5, "  $5.00"},
      {"$$##.##", -5, " -$5.00"},
      {"**$##.##", 5, "***$5.00"},
      {"+##", 5, " +5"},
      {"+##", -5, " -5"},
      {"+.##", 0.5, "+.50"},
      {"##-", -5, " 5-"},
      {"##-", 5, " 5 "},
      {"##+", 5, " 5+"},
      {"##+", -5, " 5-"},
      {"##.##^^^^", 234.56, " 2.35E+02"},
      {"##.##^^^^", -234.56, "-2.35E+02"},
      {"#.##^^^^", 234.56, " .23E+03"},
      {"+#.##^^^^", 0.000123, "+1.23E-04"},
      {"##.##^^^^^", 1.5e-100, " 1.50E-100"},
      {"##.##^^^^", 1.5e-100, "% 1.50E-100"},
      {"##.#^^^", 0, " 0.0E+0"},
  };
  for (const MaskCase& k : cases) {
    // All rows fail at this one line, so the message names the mask and the value to tell them
    // apart.
    EXPECT_EQ(UsingText(k.mask, k.value), k.expected) << "mask \"" << k.mask << "\" value " << double(k.value.value);
  }
}

TEST(UsingText, WidenedValuesFormatExactlyAndFromTheirBinaryValue) {
  EXPECT_EQ(UsingText("###########", int32_t(2147483647)), " 2147483647");
  // The minimum is written as a subtraction because 2147483648 does not fit a 32-bit int. With its
  // sign it takes 11 characters, which just fill the 11 positions; the next mask has 10 and
  // overflows.
  EXPECT_EQ(UsingText("###########", int32_t(-2147483647 - 1)), "-2147483648");
  EXPECT_EQ(UsingText("##########", int32_t(-2147483647 - 1)), "%-2147483648");
  // Ten decimals show the error a single carries: 0.1f is about 0.10000000149, not 0.1.
  EXPECT_EQ(UsingText("#.##########", 0.1f), "0.1000000015");
  // 0.125 is exact in binary, so this is a true tie; rounding half to even would give 0.12.
  EXPECT_EQ(UsingText("#.##", 0.125L), "0.13");
  // 1e19 is above the largest signed 64-bit integer, about 9.22e18, so a conversion through that
  // type would fail here.
  EXPECT_EQ(UsingText("####################", 1e19L), "10000000000000000000");
}

TEST(MaskState, CyclesOverTheMaskAndKeepsThePosition) {
  // The closing "\" has no partner and is plain text. It is written along with the number, which
  // uses up the mask and brings the position back to 0.
  MaskState m("##\\");
  EXPECT_EQ(m.Format(12), "12\\");
  EXPECT_EQ(m.position(), 0u);
  EXPECT_EQ(m.Format(25), "25\\");

  MaskState colon("##:");
  // C++ does not fix which operand of + is evaluated first. Each call uses the whole mask, so the
  // result is the same either way.
  EXPECT_EQ(colon.Format(9) + colon.Format(5), " 9: 5:");

  MaskState two("## and ##!");
  EXPECT_EQ(two.Format(1), " 1 and ");
  // The two "#", the blank, "and" and another blank make 7 characters, so the position stands on
  // the second "##".
  EXPECT_EQ(two.position(), 7u);
  // The text after this field would start with "!", which is itself a string field, so output
  // stops there and the next item takes it.
  EXPECT_EQ(two.Format(2), " 2");
  EXPECT_EQ(two.Format("xyz"), "x");
  EXPECT_EQ(two.position(), 0u);
  EXPECT_EQ(two.Format(3), " 3 and ");
}

// A backslash field is as wide as its blanks plus the two backslashes: four blanks make 6, so
// "COMMAND" is cut to "COMMAN" and "EXE" gets three blanks. "!" takes one character, or a blank
// for an empty text, and "&" takes the text at its own length.
TEST(MaskState, StringFieldsCutOrPad) {
  struct Case {
    const char* mask;
    const char* text;
    const char* expected;
  } cases[] = {
      {"\\    \\", "COMMAND", "COMMAN"},
      {"\\    \\", "EXE", "EXE   "},
      {"\\         \\", "README", "README     "},
      {"\\         \\", "", "           "},
      {"\\\\", "ABC", "AB"},
      {"!", "ABC", "A"},
      {"!", "", " "},
      {"&", "ABC", "ABC"},
      {"[&]", "", "[]"},
      {"Name: \\  \\.", "JOHNSON", "Name: JOHN."},
  };
  for (const Case& k : cases) {
    // A fresh state for each row, so no position carries over from the mask before.
    MaskState m(k.mask);
    EXPECT_EQ(m.Format(std::string_view(k.text)), k.expected) << k.mask;
  }
}

TEST(MaskState, FieldlessOrUnclosedMasksAreError5) {
  // Returns the number of the error thrown, or 0 when nothing is thrown, so a missing error shows
  // up as 0 against 5. Only ConError is caught.
  auto error_of = [](auto f) {
    try {
      f();
    } catch (const ConError& e) {
      return e.number();
    }
    return 0;
  };
  EXPECT_EQ(error_of([] { UsingText("no field here", 5); }), 5);
  EXPECT_EQ(error_of([] { UsingText("", 5); }), 5);
  EXPECT_EQ(error_of([] { UsingText("\\  \\", 5); }), 5);      // a string field for a number
  EXPECT_EQ(error_of([] { MaskState("##").Format("x"); }), 5);  // a numeric field for a text
  EXPECT_EQ(error_of([] { MaskState("\\   ").Format("x"); }), 5);
  // The "x" between the backslashes keeps them from forming a field, which may hold only blanks.
  EXPECT_EQ(error_of([] { MaskState("\\  x\\").Format("x"); }), 5);
  // After a field the unclosed "\ " stops the trailing text; the next item finds the error.
  MaskState m("## \\ ");
  EXPECT_EQ(m.Format(1), " 1 ");
  // The lambda takes m by reference because the position matters: a new state would meet "##"
  // first and also give 5, but for a number field given a text.
  EXPECT_EQ(error_of([&] { m.Format("x"); }), 5);
}

// The value is a long double, so singles and doubles arrive unchanged and the Precision alone sets
// the digits: 7 for Single, 16 for Double. Values that need more places before or after the point
// switch to an exponent. In Single, 0.0000001 still fits 7 decimals, but 0.00000015 would need 8
// and becomes 1.5E-7. Rounding comes first, so 9999999.5 turns into 1E+7.
TEST(NumberText, SingleAndDoublePrecision) {
  struct Case {
    long double value;
    Precision p;
    const char* expected;
  } cases[] = {
      {5, Precision::Single, " 5"},
      {-5, Precision::Single, "-5"},
      {0, Precision::Single, " 0"},
      {42, Precision::Single, " 42"},
      {0.5, Precision::Single, " .5"},
      {-0.25, Precision::Single, "-.25"},
      {1234567, Precision::Single, " 1234567"},
      {9999999, Precision::Single, " 9999999"},
      {12345678, Precision::Single, " 1.234568E+7"},
      {10000000, Precision::Single, " 1E+7"},
      {9999999.5, Precision::Single, " 1E+7"},
      {-12345678, Precision::Single, "-1.234568E+7"},
      {123456.75, Precision::Single, " 123456.8"},
      {0.00000001, Precision::Single, " 1E-8"},
      {0.0000001, Precision::Single, " .0000001"},
      {0.00000015, Precision::Single, " 1.5E-7"},
      {1e20, Precision::Single, " 1E+20"},
      {0.1f, Precision::Single, " .1"},
      {2.675f, Precision::Single, " 2.675"},
      {1.0L / 3, Precision::Single, " .3333333"},
      {2.0L / 3, Precision::Single, " .6666667"},
      {1.5, Precision::Single, " 1.5"},
      {1234567890123456, Precision::Double, " 1234567890123456"},
      {9999999999999999, Precision::Double, " 9999999999999999"},
      {12345678901234567, Precision::Double, " 1.234567890123457E+16"},
      {12345678, Precision::Double, " 12345678"},
      {0.1, Precision::Double, " .1"},
      {1.0 / 3, Precision::Double, " .3333333333333333"},
      {-2.0 / 3, Precision::Double, "-.6666666666666666"},
      {1e-16, Precision::Double, " .0000000000000001"},
      {1e-17, Precision::Double, " 1E-17"},
      {0.1f, Precision::Double, " .1000000014901161"},
  };
  // The precision is part of the message because some values, such as 12345678 and 0.1f, stand in
  // the table under both.
  for (const auto& k : cases)
    EXPECT_EQ(NumberText(k.value, k.p), k.expected) << double(k.value) << (k.p == Precision::Single ? " single" : " double");
}

// Reading stops at the first character that does not fit, so "&18" gives 1, as 8 is no octal
// digit. Radix constants wrap by size: &HFFFF is -1 as a 16-bit value, &H10000 is 65536, and
// &HFFFFFFFF is -1 again as a 32-bit one. A tab or line feed in front is skipped, but a carriage
// return ends the reading with 0.
TEST(ParseNumber, ReadsTheValueAtTheStart) {
  struct Case {
    const char* text;
    double expected;
  } cases[] = {
      {"  12.5abc", 12.5}, {"-3", -3}, {"1E3", 1000}, {"abc", 0}, {"&H1F", 31}, {"1 2", 1},
      {"", 0}, {"\t\n 7", 7}, {"\r7", 0}, {"+.5", 0.5}, {"-.25", -0.25}, {"1.2.3", 1.2},
      {"-", 0}, {".", 0}, {"1e", 1}, {"1E+", 1}, {"1.5D2", 150}, {"2.5d-1", 0.25},
      {"1e-3x", 0.001}, {"007", 7}, {"0.05", 0.05}, {"- 3", 0},
      {"&h1f", 31}, {"&O17", 15}, {"&Q17", 15}, {"&o17", 15}, {"&B101", 5}, {"&b11", 3},
      {"&17", 15}, {"&18", 1}, {"&", 0}, {"&HZ", 0}, {"&HFFFF", -1}, {"&H8000", -32768},
      {"&H7FFF", 32767}, {"&H10000", 65536}, {"&HFFFFFFFF", -1}, {"&H100000000", 4294967296.0},
      {"12345678901234567890", 12345678901234567800.0}, {"1.23456789012345678999", 1.23456789012345678},
      {"1E999", DBL_MAX}, {"-1E999", -DBL_MAX}, {"1E-999", 0},
  };
  // The comparison has no tolerance, so the parser must reach the same double as the compiler does
  // for the literal.
  for (const auto& k : cases) EXPECT_EQ(ParseNumber(k.text), k.expected) << '"' << k.text << '"';
  // Radix constants with more digits than a double holds are clamped as decimals are.
  for (std::string digits : {"&H" + std::string(300, 'F'), "&O" + std::string(400, '7'),
                             "&B" + std::string(1100, '1'), "&" + std::string(20000, '7'),
                             "&H" + std::string(5000, 'F')})
    EXPECT_EQ(ParseNumber(digits), DBL_MAX) << digits.substr(0, 2) << " with " << digits.size() << " characters";
}

}  // namespace
