// dirlist1: lists a directory with the original version of the routine (lines 0 to 255).
#include "console/screen.h"
#include "dirtools/listers.h"
#include "dirtools/read_dir.h"

void Dirlist1Main(Console& c) {
  const std::string spec = ListerSpec(c);
  LineArray lines(0, 255);
  int count = 0;
  ReadDirLines(c, spec, lines, count);
  for (int i = 0; i <= count - 1; ++i) {
    ConPrint(c, lines(i));
    ConNewLine(c);
  }
  ReportLeftOut(c, "dirlist1", count, 256);
}

Program Dirlist1Program() { return ListerProgram("dirlist1", Dirlist1Main, Dirlist1Usage()); }
