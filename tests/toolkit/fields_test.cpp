// Field input and forms: definitions, the field editor's keys, range checks and form travel.
#include "toolkit/fields.h"

#include <gtest/gtest.h>

#include <array>

#include "console/screen.h"
#include "support/test_support.h"
#include "toolkit/state.h"
#include "toolkit/windows.h"

namespace {

constexpr char F = kFieldFiller;

// The raw characters of n cells from (row, col).
std::string Cells(Rig& rig, int row, int col, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += char(rig.Char(row, col + i));
  return s;
}

// A window at top 5, left 7, as the payment form has it: field (2, 21) is screen row 7, column 28.
void OpenForm(Rig& rig) {
  InitWindows(rig.c());
  OpenWindow(rig.c(), 5, 7, 14, 32, 48, 48, 2, 8, 1, 0);
}

struct FieldRun {
  std::string value;
  int exit = -1;
  int beeps = 0;
  bool finished = false;  // false when the script ran out inside the field
  std::string cells;      // the field's cells afterwards
};

FieldRun RunField(const std::string& keys, std::string type, int width, int decimals,
                  std::string value = "") {
  Rig rig(keys);
  OpenForm(rig);
  FieldRun r;
  try {
    FieldInput(rig.c(), 2, 21, value, type, width, decimals, r.exit, 3, 48);
    r.finished = true;
  } catch (const pc::InputExhausted&) {
  }
  r.value = value;
  r.beeps = rig.m().beeps();
  r.cells = Cells(rig, 7, 28, width);
  return r;
}

TEST(ParseFieldDef, ReadsEveryPart) {
  struct Case {
    const char* def;
    const char* type;
    int number, row, col, len, decimals, upper;
  };
  const Case cases[] = {
      {"R0010221092", "R", 1, 2, 21, 9, 2, 0},
      {"I0030426040", "I", 3, 4, 26, 4, 0, 0},
      {"s0040310200C", "S", 4, 3, 10, 20, 0, -1},
      {"S00403102", "S", 4, 3, 10, 2, 0, 0},  // parts past the end read as 0
      {"Rxx1", "R", 0, 0, 0, 0, 0, 0},
      {"", "", 0, 0, 0, 0, 0, 0},
  };
  for (const Case& k : cases) {
    Rig rig;
    ParseFieldDef(rig.c(), k.def);
    const ToolkitState& t = Toolkit(rig.c());
    EXPECT_EQ(t.FieldType, k.type) << k.def;
    EXPECT_EQ(t.FieldNumber, k.number) << k.def;
    EXPECT_EQ(t.FieldRow, k.row) << k.def;
    EXPECT_EQ(t.FieldCol, k.col) << k.def;
    EXPECT_EQ(t.FieldLen, k.len) << k.def;
    EXPECT_EQ(t.FieldDecimals, k.decimals) << k.def;
    EXPECT_EQ(t.UpperCaseInput, k.upper) << k.def;
  }
}

TEST(FieldInput, EnterShowsTheNumberThroughTheMask) {
  Rig rig("1500{Enter}");
  OpenForm(rig);
  std::string value, type = "r";
  int exit = -1;
  FieldInput(rig.c(), 2, 21, value, type, 9, 2, exit, 3, 48);
  EXPECT_EQ(value, "  1500.00");
  EXPECT_EQ(type, "R");
  EXPECT_EQ(exit, 1);
  EXPECT_EQ(Cells(rig, 7, 28, 9), "  1500.00");
  for (int col = 28; col <= 36; ++col) EXPECT_EQ(rig.Attr(7, col), 48);
  EXPECT_FALSE(rig.m().CursorVisible());
  ConLocate(rig.c(), 1, 1);
  ConPrint(rig.c(), "x");
  EXPECT_EQ(rig.Attr(1, 1), 48);  // the console colour is the one found under the field
  EXPECT_EQ(rig.m().beeps(), 0);
}

TEST(FieldInput, RangeOfANineWideFieldWithTwoDecimals) {
  struct Case {
    const char* keys;
    bool accepted;
    const char* cells;  // accepted: the value; refused: the plain text the user sees
  };
  const Case cases[] = {
      {"999999.99{Enter}", true, "999999.99"},
      {"1234567{Enter}", false, "1234567\xFF\xFF"},
      {"-12345{Enter}", true, "-12345.00"},
      {"-123456{Enter}", false, "-123456\xFF\xFF"},
      {"-.5{Enter}", true, "    -0.50"},
  };
  for (const Case& k : cases) {
    FieldRun r = RunField(k.keys, "R", 9, 2);
    EXPECT_EQ(r.finished, k.accepted) << k.keys;
    EXPECT_EQ(r.cells, k.cells) << k.keys;
    EXPECT_EQ(r.beeps, k.accepted ? 0 : 1) << k.keys;
    if (k.accepted) {
      EXPECT_EQ(r.value, k.cells) << k.keys;
    }
  }
  // Refused, the user corrects the number: typing at the start replaces it.
  FieldRun r = RunField("1234567{Enter}5{Enter}", "R", 9, 2);
  EXPECT_EQ(r.value, "     5.00");
  EXPECT_EQ(r.beeps, 1);
  // I fields: every typed number fits; the sign takes a place.
  EXPECT_EQ(RunField("9999{Enter}", "I", 4, 0).value, "9999");
  // A plain text wider than the field (exponent form) leaves the typed text for correcting.
  FieldRun wide = RunField("12345678901234567890{Enter}", "R", 20, 2);
  EXPECT_FALSE(wide.finished);
  EXPECT_EQ(wide.cells, "12345678901234567890");
  EXPECT_EQ(RunField("-999{Enter}", "I", 4, 0).value, "-999");
}

TEST(FieldInput, ZeroOrNothingIsTheEmptyValue) {
  struct Case {
    const char* keys;
    const char* start;
  };
  const Case cases[] = {{"0{Enter}", "12.5"}, {"{Enter}", ""}, {"{Del}{Del}{Del}{Del}{Enter}", "12.5"},
                        {"abc{Enter}", "12.5"}};
  for (const Case& k : cases) {
    FieldRun r = RunField(k.keys, "R", 9, 2, k.start);
    EXPECT_EQ(r.value, "") << k.keys;
    EXPECT_EQ(r.exit, 1) << k.keys;
    EXPECT_EQ(r.cells, "     0.00") << k.keys;  // the screen keeps the mask's zero
  }
  EXPECT_EQ(RunField("0{Enter}", "I", 4, 0, "77").value, "");
  // Enter alone keeps a value that was there.
  EXPECT_EQ(RunField("{Enter}", "R", 9, 2, " 12.5").value, "    12.50");
}

TEST(FieldInput, EditingKeys) {
  struct Case {
    const char* keys;
    const char* type;
    const char* start;
    const char* value;
    int beeps;
  };
  const Case cases[] = {
      // A character the number filter refuses at position 0 still clears the field.
      {"a{Enter}", "I", "12", "", 1},
      {"{Right}a{Enter}", "I", "12", "  12", 1},
      {"{Ins}X{Enter}", "S", "ABCD", "XABC", 0},           // insert pushes the last one out
      {"{Right}{Right}{Ins}XY{Enter}", "S", "ABCD", "ABXY", 0},
      {"{Ctrl+Right}{Del}{Enter}", "S", "ABCD", "ABCD", 0},
      {"{Right}{Right}{Right}{Del}{Enter}", "S", "ABCD", "ABC", 0},  // a filler at the end
      {"{Del}{Del}{Enter}", "S", "ABCD", "CD", 0},
      {"{Bksp}{Enter}", "S", "ABCD", "ABCD", 1},
      {"{Ctrl+Right}{Bksp}{Bksp}{Enter}", "S", "ABCD", "AB", 0},
      {"{Ctrl+Left}{Enter}", "S", "ABCD", "ABCD", 1},
      {"{Ctrl+Right}{Ctrl+Left}{Left}{Enter}", "S", "ABCD", "ABCD", 1},
      {"{Right}{Right}{Right}{Right}{Right}{Enter}", "S", "ABCD", "ABCD", 1},
      {"{Ctrl+Right}{Enter}", "S", "", "", 1},
      {"ABCDEF{Enter}", "S", "", "ABCD", 2},  // past the end: nothing stored, a beep each
      {"{Right}{Right}{Right}{Right}{Ins}Z{Enter}", "S", "ABCD", "ABCD", 1},
      {" a b{Enter}", "S", "", "a b", 0},  // leading blanks go
      {"x{Right}{Right}y{Enter}", "S", "", "x  y", 0},  // gaps become blanks
      {"\xFF{Enter}", "S", "ABCD", "", 1},  // the filler itself is refused
      {"12\t34{Enter}", "I", "", "1234", 1},
      {"1-2{Enter}", "I", "", "   1", 0},  // what ParseNumber reads
  };
  for (const Case& k : cases) {
    FieldRun r = RunField(k.keys, k.type, 4, 0, k.start);
    EXPECT_TRUE(r.finished) << k.keys;
    EXPECT_EQ(r.value, k.value) << k.keys;
    EXPECT_EQ(r.beeps, k.beeps) << k.keys;
    EXPECT_EQ(r.value.find(F), std::string::npos) << k.keys;
  }
}

TEST(FieldInput, ExitCodes) {
  struct Case {
    const char* keys;
    int exit;
  };
  const Case cases[] = {{"{Esc}", 0}, {"{Enter}", 1}, {"{Up}", 72}, {"{Down}", 80},
                        {"{F1}", 59}, {"{PgDn}", 81}, {"{Home}", 71}};
  for (const Case& k : cases) {
    FieldRun r = RunField(std::string("42") + k.keys, "I", 4, 0);
    EXPECT_EQ(r.exit, k.exit) << k.keys;
    EXPECT_EQ(r.value, "  42") << k.keys;  // Esc hands the value back too
  }
}

TEST(FieldInput, ShowsTheBufferWhileTyping) {
  FieldRun r = RunField("12", "R", 9, 2, "99");
  EXPECT_FALSE(r.finished);
  EXPECT_EQ(r.cells, std::string("12") + std::string(7, F));
}

TEST(FieldInput, APasteOfThreeHundredCharacters) {
  FieldRun text = RunField(std::string(300, 'q') + "{Enter}", "S", 20, 0);
  EXPECT_EQ(text.value, std::string(20, 'q'));
  EXPECT_EQ(text.beeps, 280);
  FieldRun number = RunField(std::string(300, '7') + "{Enter}5{Enter}", "R", 9, 2);
  EXPECT_EQ(number.value, "     5.00");  // nine 7s are out of range; the field is corrected
  EXPECT_EQ(number.beeps, 292);
}

TEST(FieldInput, InsertModeEndsWithTheFieldAndUpperCaseIsDisarmed) {
  Rig rig("{Ins}ab{Enter}cd{Enter}");
  OpenForm(rig);
  ToolkitState& t = Toolkit(rig.c());
  std::string a, b, type = "S";
  int exit = 0;
  t.UpperCaseInput = -1;
  FieldInput(rig.c(), 2, 2, a, type, 5, 0, exit, 3, 48);
  EXPECT_EQ(t.InsertMode, 0);
  EXPECT_EQ(t.UpperCaseInput, 0);
  ConLocate(rig.c(), {}, {}, 1);  // shown again, the cursor has the overwrite shape
  EXPECT_EQ(rig.m().CursorStart(), 6);
  EXPECT_EQ(rig.m().CursorStop(), 7);
  FieldInput(rig.c(), 3, 2, b, type, 5, 0, exit, 3, 48);
  EXPECT_EQ(a, "AB");
  EXPECT_EQ(b, "cd");
}

TEST(ToggleInsert, CursorShapesByAdapter) {
  struct Case {
    const char* adapter;
    int insertStart, insertStop, overStart, overStop;
  };
  const Case cases[] = {{"mono", 9, 13, 12, 13}, {"vga", 4, 7, 6, 7}, {"cga", 4, 7, 6, 7}};
  for (const Case& k : cases) {
    Rig rig("", {{"PC_ADAPTER", k.adapter}});
    ConLocate(rig.c(), 12, 34, 0);
    ToggleInsert(rig.c());
    EXPECT_EQ(Toolkit(rig.c()).InsertMode, -1);
    EXPECT_TRUE(rig.m().CursorVisible());
    EXPECT_EQ(rig.m().CursorStart(), k.insertStart) << k.adapter;
    EXPECT_EQ(rig.m().CursorStop(), k.insertStop) << k.adapter;
    EXPECT_EQ(ConCsrLin(rig.c()), 12);
    EXPECT_EQ(ConPos(rig.c()), 34);
    ToggleInsert(rig.c());
    EXPECT_EQ(Toolkit(rig.c()).InsertMode, 0);
    EXPECT_EQ(rig.m().CursorStart(), k.overStart) << k.adapter;
    EXPECT_EQ(rig.m().CursorStop(), k.overStop) << k.adapter;
  }
}

// The three fields of the payment form.
const std::array<std::string, 4> kDefs = {"", "R0010221092", "R0020324062", "I0030426040"};

struct FormRun {
  int exit = -1;
  int current = 0;
  std::array<std::string, 4> values;
};

FormRun RunForm(const std::string& keys, int current = 1) {
  Rig rig(keys);
  OpenForm(rig);
  FormRun r;
  r.current = current;
  FormInput(rig.c(), kDefs, r.values, 3, r.exit, r.current, -1, 3, 48);
  return r;
}

TEST(FormInput, TravelAndTheKeysThatEndIt) {
  struct Case {
    const char* keys;
    int start, exit, current;
  };
  const Case cases[] = {
      {"{Down}{Down}{Down}{F1}", 1, 59, 1},  // Down on the last field goes to the first
      {"{Up}{F1}", 1, 59, 3},                // Up on the first to the last
      {"{Enter}{Enter}{F1}", 1, 59, 3},
      {"{End}{F2}", 1, 60, 3},
      {"{End}{Home}{F5}", 1, 63, 1},
      {"{PgDn}", 1, 81, 1},
      {"{Enter}{PgUp}", 1, 73, 2},
      {"{Esc}", 2, 0, 2},
      {"{F1}", 9, 59, 3},  // a current field past the last is the last
  };
  for (const Case& k : cases) {
    FormRun r = RunForm(k.keys, k.start);
    EXPECT_EQ(r.exit, k.exit) << k.keys;
    EXPECT_EQ(r.current, k.current) << k.keys;
  }
}

TEST(FormInput, ShowsEveryFieldAndKeepsTheValues) {
  Rig rig("{Down}2{Esc}");
  OpenForm(rig);
  std::array<std::string, 4> values = {"", " 10000", "", "abc"};
  int exit = -1, current = 1;
  FormInput(rig.c(), kDefs, values, 3, exit, current, 0, 3, 48);
  EXPECT_EQ(Cells(rig, 7, 28, 9), " 10000.00");
  EXPECT_EQ(Cells(rig, 8, 31, 6), "  0.00");
  EXPECT_EQ(Cells(rig, 9, 33, 4), "   0");
  EXPECT_EQ(rig.Attr(8, 31), 48);
  EXPECT_EQ(exit, -1);  // edit flag 0: shown only
  FormInput(rig.c(), kDefs, values, 3, exit, current, -1, 3, 48);
  EXPECT_EQ(values[1], " 10000.00");
  EXPECT_EQ(values[2], "  2.00");
  EXPECT_EQ(current, 2);
  EXPECT_EQ(exit, 0);
}

TEST(FormInput, ACapitalisingFieldAndOneThatIsNot) {
  Rig rig("ab{Enter}cd{Esc}");
  OpenForm(rig);
  const std::array<std::string, 3> defs = {"", "S0010202050C", "S0020302050"};
  std::array<std::string, 3> values;
  int exit = -1, current = 1;
  FormInput(rig.c(), defs, values, 2, exit, current, -1, 3, 48);
  EXPECT_EQ(values[1], "AB");
  EXPECT_EQ(values[2], "cd");
  EXPECT_EQ(Toolkit(rig.c()).UpperCaseInput, 0);
}

TEST(FormInput, ACountBeyondTheArraysIsCut) {
  Rig rig("{Up}{Esc}");
  OpenForm(rig);
  std::array<std::string, 4> values;
  int exit = -1, current = 1;
  FormInput(rig.c(), kDefs, values, 40, exit, current, -1, 3, 48);
  EXPECT_EQ(current, 3);
  exit = 81;
  FormInput(rig.c(), kDefs, values, 0, exit, current, -1, 3, 48);
  EXPECT_EQ(exit, 0);
}

}  // namespace
