// dirsum: lists a directory from the raw fields, then the file count and the total size.
#include "console/channel.h"
#include "console/screen.h"
#include "dirtools/listers.h"
#include "dirtools/read_dir.h"

void DirsumMain(Console& c) {
  const std::string spec = ListerSpec(c);
  NameArray names(1, 255, 1, 3);
  StampArray stamps(1, 255, 1, 6);
  SizeArray sizes(1, 255);
  int count = 0;
  ReadDirFields(c, spec, names, stamps, sizes, count);
  for (int i = 1; i <= count; ++i) {
    ConPrintUsing(c, "\\         \\", {names(i, 1)});
    ConPrintUsing(c, "\\    \\", {names(i, 2)});
    ConPrint(c, names(i, 3));
    ConPrint(c, " ");
    // The year's last two digits, so dates from 2000 on keep the layout.
    ConPrintUsing(c, "##\\", {stamps(i, 1) % 100, stamps(i, 2)});
    ConPrintUsing(c, "##  ", {stamps(i, 3)});
    ConPrintUsing(c, "##:", {stamps(i, 4), stamps(i, 5)});
    ConPrintUsing(c, "##  ", {stamps(i, 6)});
    ConPrintUsing(c, "###,###,###", {sizes(i)});
    ConNewLine(c);
  }
  // The total is added up in 64 bits: a directory of large files shows its true total.
  uint64_t total = 0;
  for (int i = 1; i <= count; ++i) total += sizes(i);
  ConPrintUsing(c, "Number of Files: ###,###,###", {count});
  ConNewLine(c);
  ConPrint(c, "Total Size.....: ");
  ConPrintUsing(c, "###,###,###", {total});
  ConNewLine(c);
  ReportLeftOut(c, "dirsum", count, 255);
}

Program DirsumProgram() { return ListerProgram("dirsum", DirsumMain, DirsumUsage()); }
