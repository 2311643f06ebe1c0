// dirbench: times 100 calls of each version of the directory routine.
#include "console/channel.h"
#include "console/screen.h"
#include "console/timing.h"
#include "dirtools/listers.h"
#include "dirtools/read_dir.h"

namespace {

// Times three directory readers on the same spec, one batch of calls each, and prints the seconds
// per batch. The introduction is printed before the first timer reading and the results after the
// last, so this function's own printing stays out of the timings.
constexpr int kLoops = 100;

// A text of exactly 80 characters from column 1 would leave a blank row, as the wrap and
// ConNewLine each feed a line.
void Line(Console& c, const char* text) {
  ConPrint(c, text);
  ConNewLine(c);
}

// Seconds between two timer readings; a batch that spans midnight still counts forward.
float Elapsed(float from, float to) {
  // From 86399.5 to 0.25 gives -86399.25, and adding a day's 86400 makes it 0.75.
  float d = to - from;
  return d < 0 ? d + 86400.0f : d;
}

}  // namespace

void DirbenchMain(Console& c) {
  const std::string spec = ListerSpec(c);
  int count = 0;
  // The arrays are made once, before any timer reading, so setting them up costs no batch
  // anything.
  LineArray lines(0, 255);
  NameArray names(0, 255, 0, 3);
  StampArray stamps(0, 255, 0, 6);
  SizeArray sizes(0, 255);

  ConCls(c);
  ConPrint(c, "Kick back and take it easy.");
  ConNewLine(c);
  ConNewLine(c);
  ConNewLine(c);
  Line(c, "The author of this program developed these programs using an IBM PS/2");
  Line(c, "model 50 (runs around 8mHz).  The program took about 2 minutes on that");
  Line(c, "machine (I haven't bought a math chip yet!).");
  ConNewLine(c);
  ScreenChannel screen = ConScreenChannel(c);
  ConPrint(c, "This program is calling each sub-routine ");
  ConPrintNumber(c, screen, kLoops);
  ConPrintEnd(c, screen);
  Line(c, "times without printing the directory on the screen.  This should give");
  Line(c, "you a good idea of the speed differences between the three versions of");
  Line(c, "the sub-routines.");
  ConNewLine(c);
  ConNewLine(c);

  // ConTimer moves in whole BIOS ticks, so a single short call could read as zero; the repeated
  // calls add up to something measurable.
  float t0 = float(ConTimer(c));
  for (int k = 0; k < kLoops; ++k) ReadDirLines(c, spec, lines, count);
  float t1 = float(ConTimer(c));
  float t2 = float(ConTimer(c));
  for (int k = 0; k < kLoops; ++k) ReadDirLinesHoisted(c, spec, lines, count);
  float t3 = float(ConTimer(c));
  float t4 = float(ConTimer(c));
  for (int k = 0; k < kLoops; ++k) ReadDirFields(c, spec, names, stamps, sizes, count);
  float t5 = float(ConTimer(c));

  // The three labels are all 36 characters long, which keeps the figures in one column.
  ConPrint(c, "Original Version routine took:      ");
  ConPrintUsing(c, "######.### Seconds", {Elapsed(t0, t1)});
  ConNewLine(c);
  ConPrint(c, "Original Version modified slightly: ");
  ConPrintUsing(c, "######.### Seconds", {Elapsed(t2, t3)});
  ConNewLine(c);
  ConPrint(c, "Version 1.05 took.................: ");
  ConPrintUsing(c, "######.### Seconds", {Elapsed(t4, t5)});
  ConNewLine(c);
}

Program DirbenchProgram() { return ListerProgram("dirbench", DirbenchMain, DirbenchUsage()); }
