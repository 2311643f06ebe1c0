// The pop-up calculator: four functions and one memory in extended precision, four decimals shown.
#pragma once
#include <string>

#include "console/console.h"

// The largest value the display holds, kept as a double (9999999999.99990081787109375).
constexpr double kCalcLimit = 9999999999.9999;
// At or below this the display's 15 characters would lose digits, so it counts as an overflow.
constexpr long double kCalcNegativeLimit = -1e13L;
// The display: ten integer places, the point and four decimals.
constexpr const char* kCalcMask = "##########.####";
constexpr int kCalcDisplayWidth = 15;

// Opens the calculator with its window's top-left frame corner at (top, left), interior, frames
// and titles in attr, and the shadow kind given; returns when the user presses Esc. Nothing, the
// memory included, is kept from one call to the next. The keyboard flag byte (0000:0417) has
// Num Lock set while the calculator is open; its Num Lock, Caps Lock, Scroll Lock and Insert
// states are put back on leaving.
void PopCalculator(Console& c, int top, int left, int attr, int shadow);
// Opens and paints the calculator's window.
void DrawCalculator(Console& c, int top, int left, int attr, int shadow);
// Writes the display line: the pending operator (NUL shows blank) at window column 6 and the
// 15 characters of the value, "DIV BY 0 !" or "OVERFLOW" at columns 7-21 of window row 2.
void ShowCalcDisplay(Console& c, long double value, char op, int division, int overflow);
// Applies the pending operator to the accumulator and the entry; op NUL moves the entry into
// the accumulator. Sets the division flag (a zero divisor, the accumulator kept) and the overflow
// flag (never cleared here); the entry, point flag, scale and operator start afresh.
void CalcApply(char& op, long double& accumulator, long double& entry, int& division,
               int& overflow, int& point, long double& scale);

// True when a value is past the display's limits (or is not a finite number at all).
bool CalcOverLimit(long double value);
// The 15 display characters for a value and the two flags.
std::string CalcDisplayText(long double value, int division, int overflow);
