// The pop-up calculator: its window, display, key loop and chain arithmetic.
#include "toolkit/calculator.h"

#include <cmath>

#include "console/format.h"
#include "console/machine_access.h"
#include "toolkit/bios.h"
#include "toolkit/keys.h"
#include "toolkit/windows.h"

namespace {

// Offset of the BIOS keyboard flag byte counted from segment 0, which is why both helpers select
// segment 0 before touching it.
constexpr long kKeyboardFlags = 0x417;
constexpr int kNumLock = 0x20;
// Insert, Caps Lock, Num Lock and Scroll Lock: the toggle states the calculator puts back.
constexpr int kToggleBits = 0xF0;

constexpr char kExtF1 = 59, kExtF2 = 60, kExtF3 = 61;

int ReadKeyboardFlags(Console& c) {
  ConDefSeg(c, 0);
  int flags = ConPeek(c, kKeyboardFlags);
  ConDefSeg(c);
  return flags;
}

void WriteKeyboardFlags(Console& c, int flags) {
  ConDefSeg(c, 0);
  ConPoke(c, kKeyboardFlags, flags & 0xFF);
  ConDefSeg(c);
}

}  // namespace

// The bounds differ: a value equal to kCalcLimit still fits, while one equal to kCalcNegativeLimit
// already counts as over. The finiteness test also catches NaN, which would pass both comparisons.
bool CalcOverLimit(long double value) {
  return !std::isfinite(value) || value > static_cast<long double>(kCalcLimit) ||
         value <= kCalcNegativeLimit;
}

// Division by zero wins when both flags are set. Padding to a fixed width lets a short text
// overwrite a longer one already on screen.
std::string CalcDisplayText(long double value, int division, int overflow) {
  std::string text;
  if (division) text = "DIV BY 0 !";
  else if (overflow || !std::isfinite(value)) text = "OVERFLOW";
  else text = UsingText(kCalcMask, value);
  text.resize(kCalcDisplayWidth, ' ');
  return text;
}

// Applies the operator typed earlier, not the one just pressed, so chains run left to right
// without precedence: 2 + 3 * 4 = loads 2, makes 5 at the *, then 20. With no pending operator the
// entry simply becomes the total. Afterwards the entry state is reset for the next number.
void CalcApply(char& op, long double& accumulator, long double& entry, int& division,
               int& overflow, int& point, long double& scale) {
  switch (op) {
    case '+': accumulator = accumulator + entry; break;
    case '-': accumulator = accumulator - entry; break;
    case '*': accumulator = accumulator * entry; break;
    case '/':
      division = entry == 0 ? -1 : 0;
      // On a zero divisor the accumulator keeps its previous value and only the flag reports the
      // failure.
      if (!division) accumulator = accumulator / entry;
      break;
    default: accumulator = entry; break;
  }
  if (CalcOverLimit(accumulator)) overflow = -1;
  entry = 0;
  point = 0;
  scale = 1;
  op = 0;
}

void ShowCalcDisplay(Console& c, long double value, char op, int division, int overflow) {
  WinPrint(c, 2, 6, std::string(1, op) + CalcDisplayText(value, division, overflow));
}

void DrawCalculator(Console& c, int top, int left, int attr, int shadow) {
  OpenWindow(c, top, left, 14, 26, attr, attr, 2, MakeAttr(8, 0), shadow, 0);
  DrawBox(c, top + 1, left + 2, 3, 22, attr, attr, 1, 0, 0, 0);
  TitleWindow(c, 2, attr, "[ Calculator ]");
  TitleWindow(c, 5, attr, "[ Esc - Exit ]");
  static constexpr const char* kLegend[] = {
      "7 8 9   +  Add     ", "4 5 6   -  Subtract", "1 2 3   *  Multiply", "0       /  Divide  ",
      "= -Calc   F1-ClrAll", "F2-ClrEnt F3-ClrMem", "S -Store  R -Recall",
  };
  int row = 5;
  for (const char* line : kLegend) WinPrintCentered(c, row++, line);
  WinLocate(c, 1, 12);
}

void PopCalculator(Console& c, int top, int left, int attr, int shadow) {
  long double entry = 0, accumulator = 0, memory = 0, scale = 1;
  char op = 0;
  int point = 0, result = 0, division = 0, overflow = 0;

  // Only the toggles are kept; a Shift, Ctrl or Alt bit saved while held would be written back as
  // pressed after its release.
  const int saved = ReadKeyboardFlags(c) & kToggleBits;
  WriteKeyboardFlags(c, ReadKeyboardFlags(c) | kNumLock);  // the keypad gives digits

  DrawCalculator(c, top, left, attr, shadow);
  ShowCalcDisplay(c, entry, op, division, overflow);

  for (;;) {
    std::string typed, extended;
    GetKey(c, typed, extended);
    const char key = typed.empty() ? '\0' : Upper(typed[0]);
    const char ext = extended.empty() ? '\0' : extended[0];
    if (key == kKeyEsc) break;

    if (key >= '0' && key <= '9') {
      // The first digit after a result or an error starts a new number instead of extending the
      // old one.
      if (result || division || overflow) {
        result = division = overflow = 0;
        entry = 0;
        point = 0;
        scale = 1;
      }
      const int digit = key - '0';
      if (!point) {
        entry = entry * 10 + digit;
      } else {
        // Each decimal digit weighs a tenth of the one before: for 12.5 the entry is 12, scale
        // drops to 0.1 and 0.1 * 5 is added.
        scale = scale / 10;
        entry = entry + scale * digit;
      }
      if (CalcOverLimit(entry)) overflow = -1;
    } else if (key == '.') {
      point = -1;
    } else if (key == '+' || key == '-' || key == '*' || key == '/') {
      CalcApply(op, accumulator, entry, division, overflow, point, scale);
      // CalcApply has just cleared op, so the running total appears without a sign; the new
      // operator shows up with the next digit.
      ShowCalcDisplay(c, accumulator, op, division, overflow);
      op = key;
    } else if (key == '=' || key == kKeyEnter) {
      CalcApply(op, accumulator, entry, division, overflow, point, scale);
      // Keeping the result as the entry lets S store it or an operator continue from it: 2 + 3 = *
      // 4 = gives 20.
      entry = accumulator;
      result = -1;
      accumulator = 0;
    } else if (key == 'S') {
      memory = entry;
      WinPrint(c, 2, 4, "M");
    } else if (key == 'R') {
      entry = memory;
      // A stored result may lie past the limit: it shows as an overflow, as a typed one does.
      if (CalcOverLimit(entry)) overflow = -1;
    } else if (key == '\0' && ext == kExtF1) {
      point = division = overflow = 0;
      op = 0;
      scale = 1;
      accumulator = entry = memory = 0;
      WinPrint(c, 2, 4, " ");
    } else if (key == '\0' && ext == kExtF2) {
      // The pending operator and total survive, so 12 + 7 F2 5 = gives 17.
      entry = 0;
      point = 0;
      scale = 1;
    } else if (key == '\0' && ext == kExtF3) {
      memory = 0;
      WinPrint(c, 2, 4, " ");
    }

    // Operators are left out because they have already drawn the total; drawing here would replace
    // it with the zeroed entry.
    const bool redraw = (key >= '0' && key <= '9') || key == '=' || key == 'S' || key == 'R' ||
                        key == kKeyEnter || (key == '\0' && (ext == kExtF1 || ext == kExtF2));
    if (redraw) ShowCalcDisplay(c, entry, op, division, overflow);
  }

  WriteKeyboardFlags(c, saved);
  CloseWindow(c);
}
