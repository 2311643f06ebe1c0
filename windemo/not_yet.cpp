// The demonstrations still to come: each says so in a one-line window until it is written.
#include "toolkit/windows.h"
#include "windemo/windemo.h"

void NotAvailableYet(Console& c, const std::string& what) {
  const std::string text = what + " is not available yet.";
  OpenWindow(c, 11, 16, 3, 50, 0x4F, 0x4F, 2, 0x08, 1, 0);
  WinPrintCentered(c, 1, text);
  PressAnyKey(c);
  CloseWindow(c);
}

void FileViewerDemo(Console& c) { NotAvailableYet(c, "The file viewer"); }
void DosPageDemo(Console& c) { NotAvailableYet(c, "The DOS utilities page"); }
