// The payment arithmetic of the loan form, in extended precision with single-precision constants.
#include <cmath>

#include "console/format.h"
#include "console/screen.h"
#include "toolkit/windows.h"
#include "windemo/payment.h"

namespace {

// The constants of the payment formula are single-precision values: 0.005 enters as the single
// nearest to it, 0.004999999888241291...
constexpr float kMonthsPercent = 1200.0f;
constexpr float kOne = 1.0f;
constexpr float kHalfCent = 0.005f;
constexpr float kCents = 100.0f;

// The payment's place on window row 5: columns 19-30, the payment ending at column 29.
constexpr int kPaymentRow = 5;
constexpr int kPlaceFirst = 19;
constexpr int kPlaceLast = 30;
constexpr int kPaymentEnd = 29;

}  // namespace

long double FracPart(long double x) { return x - std::floor(x); }

long double PowerOf(long double x, int n) { return std::pow(10.0L, n * std::log10(x)); }

long double MonthlyPayment(long double principal, long double rate, int payments) {
  const long double i = rate / kMonthsPercent;
  const long double t = PowerOf(kOne + i, payments);
  long double p = ((t * (rate / kMonthsPercent)) * principal) / (t - kOne);
  p = p + kHalfCent;
  p = (kCents * p - FracPart(kCents * p)) / kCents;
  return p;
}

std::string PaymentText(long double payment) { return UsingText("######.##", payment); }

void CalcPayment(Console& c, long double principal, long double rate, int payments) {
  if (!(principal > 0 && payments > 0 && rate > 0)) {
    InputErrorBox(c, 3);
    return;
  }
  const long double p = MonthlyPayment(principal, rate, payments);
  if (!std::isfinite(p)) {
    InputErrorBox(c, 3);
    return;
  }
  // Blank the whole place first, so a shorter payment leaves nothing of a longer one behind;
  // the payment ends at column 29 whatever its width (a million or more shows its "%" form).
  WinLocate(c, kPaymentRow, kPlaceFirst);
  ConPrint(c, std::string(kPlaceLast - kPlaceFirst + 1, ' '));
  const std::string text = PaymentText(p);
  int start = kPaymentEnd + 1 - int(text.size());
  if (start < kPlaceFirst) start = kPlaceFirst;
  WinLocate(c, kPaymentRow, start);
  ConPrint(c, text);
}
