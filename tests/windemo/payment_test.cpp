// The loan-payment form: payments computed, the error box, help, the calculator and the keys.
#include "windemo/payment.h"

#include <gtest/gtest.h>

#include <cstring>

#include "console/runner.h"
#include "platform/core/codepage.h"
#include "support/tmux_session.h"
#include "support/test_support.h"
#include "toolkit/windows.h"
#include "windemo/windemo.h"

namespace {

// The form's window stands at row 5, column 7: window row r is screen row 5 + r, window
// column c screen column 7 + c. The payment's place, window columns 19-30 of row 5, is screen
// row 10, columns 26-37; the payment ends at column 36.
constexpr int kPaymentRow = 10, kPlaceCol = 26, kPlaceWidth = 12;

std::string Cells(Rig& rig, int row, int col, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += char(rig.Char(row, col + i));
  return s;
}

std::string Snapshot(Rig& rig) { return std::string(reinterpret_cast<char*>(rig.m().Text()), 4000); }

// Runs the form on the keys until they run out (or the form ends); the rig keeps the screen.
void RunForm(Rig& rig) {
  InitWindows(rig.c());
  try {
    PaymentForm(rig.c());
  } catch (const pc::InputExhausted&) {
  }
}

std::string Payment(Rig& rig) { return Cells(rig, kPaymentRow, kPlaceCol, kPlaceWidth); }

bool ErrorBoxShown(Rig& rig) {
  return rig.Row(14).find("YOU MUST PROVIDE INPUT") != std::string::npos && rig.Attr(14, 50) == 79 &&
         rig.Row(15).find("FOR ALL THREE FIELDS") != std::string::npos;
}

// One interior row of the form (window columns 1-30) with texts at window columns, between the
// double frame's sides.
std::string FormRow(std::initializer_list<std::pair<int, std::string>> texts) {
  std::string row(30, ' ');
  for (const auto& [col, text] : texts) row.replace(size_t(col - 1), text.size(), text);
  return "\xBA" + row + "\xBA";
}

TEST(PaymentForm, Layout) {
  Rig rig("");
  RunForm(rig);
  const std::string filler(9, '\xFF');
  EXPECT_EQ(Cells(rig, 5, 7, 32), "\xC9\xCD\xCD\xCD\xCD[ Payment Calculator ]\xCD\xCD\xCD\xCD\xBB");
  EXPECT_EQ(Cells(rig, 7, 7, 32), FormRow({{2, "Principal Amount:"}, {21, filler}}));  // being edited
  EXPECT_EQ(Cells(rig, 8, 7, 32), FormRow({{2, "   Interest Rate:"}, {24, "  0.00"}}));
  EXPECT_EQ(Cells(rig, 9, 7, 32), FormRow({{2, " No. of Payments:"}, {26, "   0"}}));
  EXPECT_EQ(Cells(rig, 10, 7, 32), FormRow({{2, "         Payment:"}}));
  EXPECT_EQ(Cells(rig, 12, 7, 32), FormRow({{5, "F1 - Help             "}}));
  EXPECT_EQ(Cells(rig, 13, 7, 32), FormRow({{5, "F2 - Calculate Payment"}}));
  EXPECT_EQ(Cells(rig, 14, 7, 32), FormRow({{5, "F5 - Pop-up Calculator"}}));
  EXPECT_EQ(Cells(rig, 18, 7, 32), "\xC8" + std::string(8, '\xCD') + "[ Esc - Exit ]" + std::string(8, '\xCD') + "\xBC");
  EXPECT_EQ(rig.Attr(5, 17), 63);
  EXPECT_EQ(rig.Attr(18, 20), 63);
  EXPECT_EQ(rig.Attr(8, 31), 48);
  EXPECT_EQ(rig.Attr(7, 28), 3);
  EXPECT_EQ(rig.Attr(19, 6), 8);  // the shadow on the left
}

TEST(CalcPayment, PaymentsShownRightAlignedToColumn29) {
  struct Case {
    const char* keys;
    const char* place;  // window columns 19-30 of row 5
  };
  const Case cases[] = {
      {"10000{Enter}12{Enter}12{F2}", "     888.49 "},
      {"100000{Enter}10{Enter}360{F2}", "     877.57 "},
      {"999999.99{Enter}999.99{Enter}9999{F2}", "  833324.99 "},  // the power is beyond a double
      {"999999.99{Enter}999.99{Enter}1{F2}", "%1833324.98 "},   // a million or more: its "%" form
      {"100{Enter}.01{Enter}1{F2}", "     100.00 "},
      {"1{Enter}999.99{Enter}9999{F2}", "       0.83 "},  // cut to the cent after adding 0.005
      {"999999.99{Enter}999.99{Enter}1{F2}{Up}{Up}10000{Enter}12{Enter}12{F2}", "     888.49 "},
  };
  for (const Case& k : cases) {
    Rig rig(k.keys);
    RunForm(rig);
    EXPECT_EQ(Payment(rig), k.place) << k.keys;
    EXPECT_EQ(rig.Char(kPaymentRow, 38), 186) << k.keys;  // the frame stays
    EXPECT_EQ(rig.Attr(kPaymentRow, 36), 48) << k.keys;
    EXPECT_FALSE(ErrorBoxShown(rig)) << k.keys;
  }
}

TEST(CalcPayment, ArithmeticWithSingleConstants) {
  EXPECT_EQ(PaymentText(MonthlyPayment(10000, 12, 12)), "   888.49");
  EXPECT_EQ(PaymentText(MonthlyPayment(100000, 10, 360)), "   877.57");
  EXPECT_EQ(PaymentText(MonthlyPayment(999999.99L, 999.99L, 9999)), "833324.99");
  EXPECT_EQ(FracPart(2.75L), 0.75L);
  EXPECT_EQ(FracPart(-2.25L), 0.75L);
  EXPECT_NEAR(double(PowerOf(2, 10)), 1024.0, 1e-12);
  EXPECT_NEAR(double(PowerOf(1.01L, 12)), 1.126825030131969, 1e-12);
}

TEST(CalcPayment, ValuesMissingZeroOrNegativeGiveTheErrorBox) {
  const char* cases[] = {
      "{F2}",
      "10000{F2}",
      "10000{Enter}12{F2}",
      "0{Enter}12{Enter}12{F2}",
      "10000{Enter}0{Enter}12{F2}",
      "10000{Enter}12{Enter}0{F2}",
      "-5000{Enter}12{Enter}12{F2}",
      "10000{Enter}-1{Enter}12{F2}",
      "10000{Enter}12{Enter}-12{F2}",
      "10000{Enter}12{Enter}.4{F2}",  // rounds to no payment at all
  };
  for (const char* k : cases) {
    Rig rig(k);
    RunForm(rig);
    EXPECT_TRUE(ErrorBoxShown(rig)) << k;
    EXPECT_EQ(Payment(rig), std::string(kPlaceWidth, ' ')) << k;
  }
}

TEST(CalcPayment, APaymentStaysAfterTheFieldsChangeAndAfterAnErrorBox) {
  Rig rig("10000{Enter}12{Enter}12{F2}{Up}0{Enter}{F2}x");
  RunForm(rig);
  EXPECT_FALSE(ErrorBoxShown(rig));
  EXPECT_EQ(Payment(rig), "     888.49 ");
  EXPECT_EQ(Cells(rig, 8, 31, 6), "  0.00");
}

TEST(CalcPayment, TheErrorBoxReturnsToTheSameField) {
  Rig shown("10000{Enter}{F2}");
  RunForm(shown);
  EXPECT_TRUE(ErrorBoxShown(shown));
  EXPECT_EQ(Cells(shown, 13, 44, 32), "\xDA" + std::string(30, '\xC4') + "\xBF");
  Rig rig("10000{Enter}{F2}x12{Enter}12{F2}");
  RunForm(rig);
  EXPECT_FALSE(ErrorBoxShown(rig));
  EXPECT_EQ(Payment(rig), "     888.49 ");
}

TEST(PaymentHelp, OpensBesideTheFieldWithItsText) {
  struct Case {
    const char* keys;
    int top;
    const char* title;
    const char* first;
    const char* last;
    int lastRow;
  };
  const Case cases[] = {
      {"{F1}", 7, "[ Principal Amount ]", "Enter the amount of the loan you", "negative number.", 4},
      {"{Enter}{F1}", 8, "[ Interest Rate ]", "Enter the interest rate for the", "not enter a negative number.", 5},
      {"{Up}{F1}", 9, "[ No. of Payments ]", "Enter the number of payments for", "negative number.", 6},
  };
  for (const Case& k : cases) {
    Rig rig(k.keys);
    RunForm(rig);
    EXPECT_EQ(rig.Char(k.top, 38), 17) << k.keys;  // the pointer at the field
    EXPECT_EQ(rig.Attr(k.top, 38), 32) << k.keys;
    EXPECT_NE(rig.Row(k.top).find(k.title), std::string::npos) << k.keys;
    EXPECT_EQ(Cells(rig, k.top + 1, 40, int(strlen(k.first))), k.first) << k.keys;
    EXPECT_NE(rig.Row(k.top + k.lastRow).find(k.last), std::string::npos) << k.keys;
    EXPECT_NE(rig.Row(k.top + 7).find(" Press any key to continue "), std::string::npos) << k.keys;
  }
  // The doubled word and the misspellings stand as they are.
  Rig two("{Enter}{F1}");
  RunForm(two);
  EXPECT_EQ(Cells(two, 9, 40, 31) + " " + Cells(two, 10, 40, 31), "Enter the interest rate for the the loan you wish to calculate.");
  Rig one("{F1}");
  RunForm(one);
  EXPECT_NE(one.Row(9).find("wish to calulate.  The format is"), std::string::npos);
}

TEST(PaymentHelp, AnyKeyClosesItAndTheFieldGoesOn) {
  Rig before("{Enter}");
  RunForm(before);
  Rig rig("{Enter}{F1}q");
  RunForm(rig);
  EXPECT_EQ(Snapshot(rig), Snapshot(before));
}

TEST(PaymentForm, KeysThatOnlyEndTheFieldReenterIt) {
  const char* keys[] = {"{PgDn}", "{F3}", "{PgUp}", "{F10}", "{Ctrl+Left}{F4}"};
  for (const char* key : keys) {
    Rig rig(std::string("10000") + key + "{Enter}12{Enter}12{F2}");
    RunForm(rig);
    EXPECT_EQ(Payment(rig), "     888.49 ") << key;
    EXPECT_EQ(Cells(rig, 7, 28, 9), " 10000.00") << key;
    EXPECT_FALSE(ErrorBoxShown(rig)) << key;
  }
}

TEST(PaymentForm, EscClosesItAndANewStartIsEmpty) {
  Rig rig("10000{Enter}12{Esc}{F2}");
  InitWindows(rig.c());
  const std::string screen = Snapshot(rig);
  PaymentForm(rig.c());
  EXPECT_EQ(Snapshot(rig), screen);
  EXPECT_THROW(PaymentForm(rig.c()), pc::InputExhausted);
  EXPECT_TRUE(ErrorBoxShown(rig));
  EXPECT_EQ(Cells(rig, 7, 28, 9), "     0.00");
}

TEST(PaymentForm, TheCalculatorOpensOverTheFormAndEscRestoresIt) {
  Rig open("10000{Enter}{F5}12+3");
  RunForm(open);
  EXPECT_NE(open.Row(5).find("[ Calculator ]"), std::string::npos);
  EXPECT_EQ(open.Attr(6, 50), 95);
  EXPECT_EQ(Cells(open, 7, 55, 16).substr(0, 1), "+");
  EXPECT_EQ(Cells(open, 7, 28, 9), " 10000.00");  // the form stays beside it

  Rig before("10000{Enter}");
  RunForm(before);
  Rig rig("10000{Enter}{F5}12+3{Esc}");
  RunForm(rig);
  EXPECT_EQ(Snapshot(rig), Snapshot(before));
}

// Whether the cells of row r from column col (1-based) of a screen dump show the code page 437
// text.
::testing::AssertionResult DumpShows(const tmuxtest::Screen& s, int r, int col, const std::string& text) {
  std::u32string got, want;
  for (size_t k = 0; k < text.size(); ++k) {
    got += s.at(size_t(r - 1)).at(size_t(col - 1) + k).ch;
    want += pc::Cp437ToUnicode(uint8_t(text[k]));
  }
  if (got == want) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "row " << r << " column " << col << " does not show \"" << text << "\"";
}

// The whole program: the title key, "Demos" on the bar, "Field Input" in its pull-down (by the
// arrow or by its hot letter, the last of the two items beginning with "F"), then the form.
TEST(PaymentForm, FromTheMenuToAComputedPayment) {
  const char* ways[] = {"d{Up}{Enter}", "df", "{Right}{Right}{Right}{Down}{End}{Enter}"};
  for (const char* way : ways) {
    RunResult run = RunInProcess(WindemoProgram(), std::string("x{Wait:100}") + way + "10000{Enter}12{Enter}12{F2}");
    EXPECT_EQ(run.status, kStatusScriptEnded) << way;
    const tmuxtest::Screen s = tmuxtest::ParseDump(run.dump);
    ASSERT_EQ(s.size(), 25u) << way;
    EXPECT_TRUE(DumpShows(s, 5, 12, "[ Payment Calculator ]")) << way;
    EXPECT_TRUE(DumpShows(s, 7, 28, " 10000.00")) << way;
    EXPECT_TRUE(DumpShows(s, 8, 31, " 12.00")) << way;
    EXPECT_TRUE(DumpShows(s, 9, 33, "12")) << way;  // being edited again
    EXPECT_TRUE(DumpShows(s, 10, 9, "         Payment:     888.49 \xBA")) << way;
    EXPECT_TRUE(DumpShows(s, 3, 48, "Pop Windows       ")) << way;  // the pull-down stays under it
  }
  // Esc closes the form and the pull-down is back as it was.
  RunResult before = RunInProcess(WindemoProgram(), "x{Wait:100}d{Up}");
  RunResult after = RunInProcess(WindemoProgram(), "x{Wait:100}d{Up}{Enter}10000{F5}7{Esc}{F1}x{Esc}");
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(LineOf(after.dump, r), LineOf(before.dump, r)) << r;
  for (int r = 27; r <= 51; ++r) EXPECT_EQ(LineOf(after.dump, r), LineOf(before.dump, r)) << r;
}

}  // namespace
