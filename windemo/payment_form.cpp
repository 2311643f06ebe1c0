// The loan-payment form: three fields in one window, and the keys that act on them.
#include <array>
#include <cmath>
#include <string>

#include "console/format.h"
#include "toolkit/calculator.h"
#include "toolkit/fields.h"
#include "toolkit/windows.h"
#include "windemo/payment.h"

namespace {

// Runs the loan form as a loop around one window: numbers become field text, the user edits it,
// the text is parsed back, and the key that ended input picks the action. The parsed numbers
// outlive each pass, so the text is rebuilt from them every time.
constexpr int kFormAttr = 48;       // black on cyan
constexpr int kFormTitleAttr = 63;  // bright white on cyan
constexpr int kEditAttr = 3;        // cyan on black
constexpr int kCalculatorAttr = 95; // bright white on magenta

constexpr int kExitEsc = 0, kExitF1 = 59, kExitF2 = 60, kExitF5 = 63;

// Other code relies on this layout: CalcPayment prints on row 5 from column 19, just past the
// label in columns 2-18, and PaymentHelp places its window by the field rows and the right frame.
void DrawPaymentWindow(Console& c) {
  OpenWindow(c, 5, 7, 14, 32, kFormAttr, kFormAttr, 2, 8, 1, 0);
  TitleWindow(c, 2, kFormTitleAttr, "[ Payment Calculator ]");
  TitleWindow(c, 5, kFormTitleAttr, "[ Esc - Exit ]");
  WinPrint(c, 2, 2, "Principal Amount:");
  WinPrint(c, 3, 2, "   Interest Rate:");
  WinPrint(c, 4, 2, " No. of Payments:");
  WinPrint(c, 5, 2, "         Payment:");
  WinPrintCentered(c, 7, "F1 - Help             ");
  WinPrintCentered(c, 8, "F2 - Calculate Payment");
  WinPrintCentered(c, 9, "F5 - Pop-up Calculator");
}

// The number of payments as a 16-bit integer, rounded to the nearest.
int PaymentCount(double v) {
  v = std::nearbyint(v);
  // Clamp before the cast, since converting an out-of-range double to int is undefined: 40000
  // gives 32767.
  if (v > 32767) return 32767;
  if (v < -32768) return -32768;
  return int(v);
}

}  // namespace

void PaymentForm(Console& c) {
  const std::array<std::string, 4> definitions = {"", "R0010221092", "R0020324062", "I0030426040"};
  std::array<std::string, 4> values;
  DrawPaymentWindow(c);

  long double principal = 0, rate = 0;
  int payments = 0;
  int exit = 0, current = 1;
  bool done = false;
  while (!done) {
    // A zero is shown as a blank field, not as "0".
    values[1] = principal == 0 ? "" : NumberText(principal, Precision::Double);
    values[2] = rate == 0 ? "" : NumberText(rate, Precision::Double);
    values[3] = payments == 0 ? "" : NumberText(payments, Precision::Single);
    // Any other exit code re-enters the form with the text as typed, not yet parsed.
    do {
      FormInput(c, definitions, values, 3, exit, current, -1, kEditAttr, kFormAttr);
    } while (exit != kExitEsc && exit != kExitF1 && exit != kExitF2 && exit != kExitF5);

    principal = ParseNumber(values[1]);
    rate = ParseNumber(values[2]);
    payments = PaymentCount(ParseNumber(values[3]));
    switch (exit) {
      case kExitEsc: done = true; break;
      case kExitF1: PaymentHelp(c, current); break;
      case kExitF2: CalcPayment(c, principal, rate, payments); break;
      case kExitF5: PopCalculator(c, 5, 49, kCalculatorAttr, 1); break;
    }
  }
  CloseWindow(c);
}
