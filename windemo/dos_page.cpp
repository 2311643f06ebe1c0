// The DOS page of the Demos pull-down: what DOS tells about the drive, the directory, its
// files, the version, the disk and the memory.
#include <string>

#include "console/channel.h"
#include "console/machine_access.h"
#include "console/screen.h"
#include "toolkit/bios.h"
#include "toolkit/dos.h"
#include "toolkit/paths.h"
#include "toolkit/windows.h"
#include "windemo/windemo.h"

namespace {

constexpr const char* kIntroduction[] = {
    "      The following is a sampling of the DOS functions available",
    "      in VE201.  For a better understanding of how to use the",
    "      information returned by these functions consult any of the",
    "      reference books on DOS interrupts.  You must have a good",
    "      understanding of DOS interrupts to take full advantage of",
    "      these utilities.",
};

void PrintLine(Console& c, const std::string& text, int line_ends) {
  ConPrint(c, text);
  for (int i = 0; i < line_ends; ++i) ConNewLine(c);
}

}  // namespace

void DosPageDemo(Console& c) {
  OpenWindow(c, 1, 1, 24, 80, MakeAttr(7, 1), MakeAttr(7, 1), 0, 0x00, 0, 0);
  for (int i = 0; i < 3; ++i) ConNewLine(c);
  for (const char* line : kIntroduction) PrintLine(c, line, 1);
  PressAnyKey(c);
  ClearWindow(c);
  ConLocate(c, 1, 1);

  PrintLine(c, " THE DEFAULT DRIVE IS " + CurrentDrive(c), 2);
  PrintLine(c, " THEN CURRENT DIRECTORY PATH IS " + CurrentPath(c), 2);
  PrintLine(c, " FILES IN THIS DIRECTORY ARE:", 2);
  // Each name is a print item: five fit on a line, the sixth starts the next one.
  ScreenChannel screen = ConScreenChannel(c);
  std::string dta(43, ' ');
  int result = 0;
  FindFirst(c, std::string("*.*") + '\0', 32, dta, result);
  while (result == 0) {
    ConPrintItem(c, screen, DisplayName(DtaName(dta)) + "  ");
    FindNext(c, dta, result);
  }
  PrintLine(c, "", 2);
  PrintLine(c, " THE CURRENT DOS VERSION IS " + DosVersion(c), 1);
  ConPrintUsing(c, " CURRENT DISK SIZE    ###,###,###", {DiskTotalBytes(c, 0)});
  ConNewLine(c);
  ConPrintUsing(c, " DISK SPACE AVAILABLE ###,###,###", {DiskFreeBytes(c, 0)});
  ConNewLine(c);
  ConPrintUsing(c, " CONV MEMORY SIZE         ###,###", {MemoryBytes(c)});
  ConNewLine(c);
  ConPrintUsing(c, " AVAILABLE MEMORY         ###,###", {ConFreeMemory(c)});
  ConNewLine(c);
  PressAnyKey(c);
  CloseWindow(c);
}
