// The loan form's help windows and its input error box.
#include "toolkit/keys.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"
#include "windemo/payment.h"

namespace {

struct FieldHelp {
  const char* title;
  const char* lines[6];
};

const FieldHelp kHelp[] = {
    {"[ Principal Amount ]",
     {"Enter the amount of the loan you", "wish to calulate.  The format is", "######.##.  Do not enter a",
      "negative number."}},
    {"[ Interest Rate ]",
     {"Enter the interest rate for the", "the loan you wish to calculate.", "The format is ##.##.  Where 11%",
      "would be entered as 11.00.  Do", "not enter a negative number."}},
    {"[ No. of Payments ]",
     {"Enter the number of payments for", "the loan you wish to calulate.", "The format is ####.  Enter the",
      "actual number of payments not the", "number of years.  Do not enter a", "negative number."}},
};

constexpr int kHelpAttr = 32;       // black on green
constexpr int kHelpTitleAttr = 47;  // bright white on green
constexpr int kErrorAttr = 79;      // bright white on red
constexpr char kPointer[] = "\x11";

void WaitKey(Console& c) {
  std::string typed, extended;
  GetKey(c, typed, extended);
}

}  // namespace

void PaymentHelp(Console& c, int field) {
  // The window's top row is the field's own screen row; its left frame is the form's right one.
  const int top = field + 6, left = 38;
  OpenWindow(c, top, left, 8, 36, kHelpAttr, kHelpAttr, 2, 8, 1, 0);
  WriteAt(c, top, left, kPointer, kHelpAttr);
  if (field >= 1 && field <= 3) {
    const FieldHelp& h = kHelp[field - 1];
    TitleWindow(c, 2, kHelpTitleAttr, h.title);
    int row = 1;
    for (const char* line : h.lines)
      if (line) WinPrint(c, row++, 2, line);
  }
  TitleWindow(c, 5, kHelpTitleAttr, " Press any key to continue ");
  WaitKey(c);
  CloseWindow(c);
}

void InputErrorBox(Console& c, int code) {
  OpenWindow(c, 13, 44, 5, 32, kErrorAttr, kErrorAttr, 1, 8, 1, 0);
  if (code == 3) {
    WinPrintCentered(c, 1, "YOU MUST PROVIDE INPUT");
    WinPrintCentered(c, 2, "FOR ALL THREE FIELDS");
    WinPrintCentered(c, 3, "Press any key to continue ");
  }
  WaitKey(c);
  CloseWindow(c);
}
