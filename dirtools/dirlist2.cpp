// dirlist2: lists a directory with the hoisted version of the routine (lines 1 to 255).
#include "console/screen.h"
#include "dirtools/listers.h"
#include "dirtools/read_dir.h"

void Dirlist2Main(Console& c) {
  const std::string spec = ListerSpec(c);
  LineArray lines(1, 255);
  int count = 0;
  ReadDirLinesHoisted(c, spec, lines, count);
  for (int i = 1; i <= count; ++i) {
    ConPrint(c, lines(i));
    ConNewLine(c);
  }
  ReportLeftOut(c, "dirlist2", count, 255);
}

Program Dirlist2Program() { return ListerProgram("dirlist2", Dirlist2Main, Dirlist2Usage()); }
