// The DOS page end to end, headless: the introduction, then the drive, the path, the files, the
// version and the four masked figures.
#include <gtest/gtest.h>

#include <string>

#include "console/format.h"
#include "console/machine_access.h"
#include "console/runner.h"
#include "support/dos_tree.h"
#include "support/test_support.h"
#include "toolkit/bios.h"
#include "toolkit/dos.h"
#include "windemo/windemo.h"

namespace {

// The title key, a pause so that the next key reaches the bar, "Demos", "DOS Utilities".
const std::string kToDosPage = "x{Wait:100}d{Up}{Up}{Enter}";

// Row r of a headless run's screen dump, right-trimmed.
std::string Row(const RunResult& r, int row) {
  std::string s = LineOf(r.dump, row);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

RunResult Page(const DosTree& tree, const std::string& keys) {
  return RunInProcess(WindemoProgram(), kToDosPage + keys, {.env = {{"PC_DRIVE_C", tree.root()}}, .args = {}});
}

TEST(DosPage, TheIntroductionPrintedFromColumnOne) {
  DosTree tree;
  RunResult r = Page(tree, "");
  EXPECT_EQ(r.status, kStatusScriptEnded);
  EXPECT_EQ(Row(r, 4), "");
  EXPECT_EQ(Row(r, 5), "      The following is a sampling of the DOS functions available");
  EXPECT_EQ(Row(r, 6), "      in VE201.  For a better understanding of how to use the");
  EXPECT_EQ(Row(r, 7), "      information returned by these functions consult any of the");
  EXPECT_EQ(Row(r, 8), "      reference books on DOS interrupts.  You must have a good");
  EXPECT_EQ(Row(r, 9), "      understanding of DOS interrupts to take full advantage of");
  EXPECT_EQ(Row(r, 10), "      these utilities.");
  EXPECT_NE(Row(r, 25).find("Press any key to continue..."), std::string::npos);
}

TEST(DosPage, DriveDirectoryFilesVersionAndFigures) {
  DosTree tree;
  const char* names[] = {"AUTOEXEC.BAT", "COMMAND.COM", "CONFIG.SYS", "README", "A.B", "LongFileName.text", "Z.TXT"};
  for (const char* n : names) tree.File(n, "x");
  tree.Dir("SUB");          // directories are not files
  tree.File(".hidden");     // nor are hidden files
  RunResult r = Page(tree, " ");
  EXPECT_EQ(r.status, kStatusScriptEnded);
  EXPECT_EQ(Row(r, 1), " THE DEFAULT DRIVE IS C:");
  EXPECT_EQ(Row(r, 2), "");
  EXPECT_EQ(Row(r, 3), " THEN CURRENT DIRECTORY PATH IS C:\\");
  EXPECT_EQ(Row(r, 5), " FILES IN THIS DIRECTORY ARE:");
  // Five names a line, each once, in the order DOS returns them.
  EXPECT_EQ(Row(r, 7), "A       .B    AUTOEXEC.BAT  COMMAND .COM  CONFIG  .SYS  LONGFI~1.TEX");
  EXPECT_EQ(Row(r, 8), "README  .     Z       .TXT");
  EXPECT_EQ(Row(r, 9), "");
  EXPECT_EQ(Row(r, 10), " THE CURRENT DOS VERSION IS 5.0");

  // The figures as their masks show them; a disk too big for the mask keeps all its digits after
  // a "%" instead of wrapping.
  Rig rig("", {{"PC_DRIVE_C", tree.root()}});
  Console& c = rig.c();
  const int64_t total = DiskTotalBytes(c, 0);
  EXPECT_EQ(Row(r, 11), " CURRENT DISK SIZE    " + UsingText("###,###,###", total));
  if (total > 999999999) {
    EXPECT_EQ(Row(r, 11).substr(22, 1), "%");
  }
  const std::string free_line = Row(r, 12);
  EXPECT_EQ(free_line.substr(0, 22), " DISK SPACE AVAILABLE ");
  EXPECT_EQ(free_line.find_first_not_of(" %0123456789,", 22), std::string::npos) << free_line;
  EXPECT_EQ(Row(r, 13), " CONV MEMORY SIZE         655,360");
  EXPECT_EQ(Row(r, 14), " AVAILABLE MEMORY         " + UsingText("###,###", ConFreeMemory(c)));
  EXPECT_EQ(Row(r, 15), "");
  EXPECT_NE(Row(r, 25).find("Press any key to continue..."), std::string::npos);
}

TEST(DosPage, ADirectoryWithoutFilesAndTheWayBack) {
  DosTree tree;
  tree.Dir("ONLY");
  RunResult r = Page(tree, " ");
  EXPECT_EQ(Row(r, 5), " FILES IN THIS DIRECTORY ARE:");
  EXPECT_EQ(Row(r, 7), "");
  EXPECT_EQ(Row(r, 8), "");
  EXPECT_EQ(Row(r, 9), " THE CURRENT DOS VERSION IS 5.0");
  // A key closes the page: the pull-down is back as it was.
  RunResult back = Page(tree, "  ");
  RunResult before = RunInProcess(WindemoProgram(), "x{Wait:100}d{Up}{Up}", {.env = {{"PC_DRIVE_C", tree.root()}}, .args = {}});
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(Row(back, row), Row(before, row)) << row;
}

}  // namespace
