// A small program on the text-window toolkit: a window with a menu, and a field to type a name
// into. It is built against the installed libraries (find_package(textsuite CONFIG) and the
// target textsuite::toolkit) and runs like the suite's own programs: in the terminal, or
// headless with a key script in PC_KEYS and the last screen written to PC_SCREEN.
#include <string>
#include <vector>

#include "console/runner.h"
#include "console/screen.h"
#include "toolkit/bios.h"
#include "toolkit/fields.h"
#include "toolkit/menus.h"
#include "toolkit/windows.h"

namespace {

// Asks for a name in a window of its own over the menu; "" after Esc.
std::string AskName(Console& c) {
  OpenWindow(c, 12, 26, 5, 30, MakeAttr(15, 1), MakeAttr(14, 1), 2, 0x08, 1, 0);
  TitleWindow(c, 2, MakeAttr(14, 1), "[ Your name ]");
  std::string name, type = "S";
  int exit = 0;
  FieldInput(c, 2, 4, name, type, 20, 0, exit, MakeAttr(0, 7), MakeAttr(15, 1));
  CloseWindow(c);
  return exit == kFieldExitEsc ? std::string() : name;
}

void HelloWindow(Console& c) {
  InitWindows(c);
  ConColor(c, 7, 1);
  ConCls(c);
  OpenWindow(c, 5, 25, 8, 32, MakeAttr(0, 7), MakeAttr(0, 7), 1, 0x08, 1, 0);
  TitleWindow(c, 2, MakeAttr(15, 7), "[ Hello ]");
  const std::vector<std::string> items = {"", "Type a name", "Quit"};
  int choice = 1;
  for (;;) {
    int remembered = 1;
    PopMenu(c, items, "11", 2, choice, remembered, MakeAttr(15, 0), MakeAttr(15, 7), 0, 1, -1);
    if (choice != 1) break;  // Quit, or Esc
    std::string name = AskName(c);
    if (name.empty()) continue;
    std::string greeting = "Hello, " + name + "!";
    WinPrint(c, 6, 2, std::string(28, ' '));
    WinPrintCentered(c, 6, greeting);
  }
  CloseWindow(c);
}

}  // namespace

int main(int argc, char** argv) {
  return RunMain(Program{"hello_window", ProgramKind::Screen, HelloWindow}, argc, argv);
}
