// The directory routine's three versions and the listers, on a directory tree built here.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "console/runner.h"
#include "dirtools/listers.h"
#include "dirtools/read_dir.h"
#include "support/dos_tree.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// A temporary drive C: with files of set sizes and modification times.
class DirTree : public DosTree {
 public:
  // The order matters: the file is created, then sized, then stamped, since a change of size also
  // sets the modification time to now. The host path is returned so that a test can change the
  // permissions.
  fs::path File(const std::string& rel, uintmax_t size, int y, int mo, int d, int h, int mi, int s) {
    fs::path p = Path(rel);
    fs::create_directories(p.parent_path());
    DosTree::File(rel);
    fs::resize_file(p, size);
    Stamp(rel, y, mo, d, h, mi, s);
    return p;
  }
  fs::path Dir(const std::string& rel, int y, int mo, int d, int h, int mi, int s) {
    DosTree::Dir(rel);
    Stamp(rel, y, mo, d, h, mi, s);
    return Path(rel);
  }
  RunResult Run(const Program& p, std::vector<std::string> args = {}) {
    return RunInProcess(p, "", {{{"PC_DRIVE_C", root()}}, std::move(args)});
  }
  fs::path root() const { return DosTree::root(); }
};

// The handful of entries the listing tests use.
void Handful(DirTree& t) {
  // The sizes add up to 73,017, with the directory counted as 0. Lower-case names are listed in
  // capitals, and the name with a leading dot is listed as PROFIL~1 with the hidden mark.
  t.File("CONFIG.SYS", 1000, 1989, 5, 3, 16, 0, 0);
  t.File("readme", 2000, 2026, 1, 2, 16, 30, 10);
  t.File("big.dat", 70000, 1999, 12, 31, 23, 59, 58);
  t.Dir("SUB.DIR", 2000, 2, 29, 9, 5, 0);
  t.File(".profile", 12, 2001, 7, 4, 8, 1, 2);
  fs::path ro = t.File("LOCKED.TXT", 5, 2010, 10, 10, 10, 10, 10);
  // Write permission is taken away last, because setting the size needs it. The file is then
  // listed with the R mark.
  chmod(ro.c_str(), 0444);
}

TEST(Dirlist1, ListsEveryEntryInItsLineLayout) {
  DirTree t;
  Handful(t);
  RunResult r = t.Run(Dirlist1Program());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "BIG      DAT ...A.    70000 23:59:58 99/12/31\n"
            "CONFIG   SYS ...A.     1000 16:00:00 89/05/03\n"
            "LOCKED   TXT ..RA.        5 10:10:10 10/10/10\n"
            "PROFIL~1     .H.A.       12 08:01:02 01/07/04\n"
            "README       ...A.     2000 16:30:10 26/01/02\n"
            "SUB      DIR ....D        0 09:05:00 00/02/29\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(t.Run(Dirlist2Program()).out, r.out);
}

// Dates and times are padded with blanks here, not zeros: 4 July 2001 shows as 1, 7 and 4 in two
// columns each. The directory counts as one of the six files.
TEST(Dirsum, ListsTheRawFieldsAndTheTotals) {
  DirTree t;
  Handful(t);
  RunResult r = t.Run(DirsumProgram());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "BIG        DAT   ...A. 99\\12\\31  23:59:58       70,000\n"
            "CONFIG     SYS   ...A. 89\\ 5\\ 3  16: 0: 0        1,000\n"
            "LOCKED     TXT   ..RA. 10\\10\\10  10:10:10            5\n"
            "PROFIL~1         .H.A.  1\\ 7\\ 4   8: 1: 2           12\n"
            "README           ...A. 26\\ 1\\ 2  16:30:10        2,000\n"
            "SUB        DIR   ....D  0\\ 2\\29   9: 5: 0            0\n"
            "Number of Files:           6\n"
            "Total Size.....:      73,017\n");
}

TEST(Dirsum, ThreeFilesGiveTheirCountAndTotal) {
  DirTree t;
  t.File("A.TXT", 1000, 2020, 1, 1, 0, 0, 0);
  t.File("B.TXT", 2000, 2020, 1, 1, 0, 0, 0);
  t.File("C.TXT", 70000, 2020, 1, 1, 0, 0, 0);
  RunResult r = t.Run(DirsumProgram());
  EXPECT_EQ(LineOf(r.out, 4), "Number of Files:           3");
  EXPECT_EQ(LineOf(r.out, 5), "Total Size.....:      73,000");
}

TEST(Listers, LargeSizesShowInTheOverflowFormAndTotalsDoNotWrap) {
  DirTree t;
  t.File("HUGE1.BIN", 1000000000, 2020, 1, 1, 12, 0, 0);
  // This size is past the signed 32-bit limit of 2,147,483,647, and the sum of 5,000,000,000 is
  // past the unsigned one too: kept in 32 bits it would come out as 705,032,704.
  t.File("HUGE2.BIN", 4000000000u, 2020, 1, 1, 12, 0, 0);
  RunResult sum = t.Run(DirsumProgram());
  EXPECT_EQ(LineOf(sum.out, 1), "HUGE1      BIN   ...A. 20\\ 1\\ 1  12: 0: 0  %1,000,000,000");
  EXPECT_EQ(LineOf(sum.out, 2), "HUGE2      BIN   ...A. 20\\ 1\\ 1  12: 0: 0  %4,000,000,000");
  EXPECT_EQ(LineOf(sum.out, 4), "Total Size.....: %5,000,000,000");
  RunResult lines = t.Run(Dirlist1Program());
  // A leading % marks a number too wide for its field, as in BASIC's PRINT USING: ten digits do
  // not fit the eight columns of the size.
  EXPECT_EQ(LineOf(lines.out, 1), "HUGE1    BIN ...A. %1000000000 12:00:00 20/01/01");
  EXPECT_EQ(LineOf(lines.out, 2), "HUGE2    BIN ...A. %4000000000 12:00:00 20/01/01");
}

TEST(Listers, ADirectoryWithATrailingBackslashListsItsContents) {
  DirTree t;
  t.Dir("SRC", 2020, 1, 1, 0, 0, 0);
  t.File("SRC/MAIN.BAS", 10, 2020, 1, 1, 12, 0, 0);
  t.File("TOP.TXT", 10, 2020, 1, 1, 12, 0, 0);
  RunResult r = t.Run(Dirlist1Program(), {"SRC\\"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "MAIN     BAS ...A.       10 12:00:00 20/01/01\n");  // never "." or ".."
  EXPECT_EQ(t.Run(Dirlist2Program(), {"\\SRC\\*.BAS"}).out, r.out);
}

TEST(Listers, NoMatchListsNothingAndAMissingDirectoryIsAnError) {
  DirTree t;
  t.File("A.TXT", 1, 2020, 1, 1, 0, 0, 0);
  EXPECT_EQ(t.Run(Dirlist1Program(), {"*.XYZ"}).out, "");
  EXPECT_EQ(t.Run(Dirlist2Program(), {"*.XYZ"}).out, "");
  RunResult sum = t.Run(DirsumProgram(), {"*.XYZ"});
  EXPECT_EQ(sum.out, "Number of Files:           0\nTotal Size.....:           0\n");
  for (const Program& p : {Dirlist1Program(), Dirlist2Program(), DirsumProgram(), DirbenchProgram()}) {
    // Here the directory itself is missing, which all four programs must tell apart from a pattern
    // that matches nothing.
    RunResult r = t.Run(p, {"NOWHERE\\*.*"});
    EXPECT_EQ(r.status, 1) << p.name;
    EXPECT_NE(r.err.find(p.name + ": Error 76: Path not found"), std::string::npos) << p.name << r.err;
  }
}

// A file specification that begins with "-" comes after "--", which is not part of it; run as a
// process, as the shell hands the words over.
TEST(Listers, ASpecificationAfterTheDoubleDashIsListed) {
  DirTree t;
  t.File("-DASH.TXT", 3, 2020, 1, 1, 12, 0, 0);
  t.File("B.TXT", 4, 2020, 1, 1, 12, 0, 0);
  t.File("C.BAS", 5, 2020, 1, 1, 12, 0, 0);
  const std::string dash = "-DASH    TXT ...A.        3 12:00:00 20/01/01\n";
  const std::string b = "B        TXT ...A.        4 12:00:00 20/01/01\n";
  const std::string c = "C        BAS ...A.        5 12:00:00 20/01/01\n";
  // The first double dash is dropped wherever it stands; a second one is a file name. With nothing
  // else given, all three files are listed. The single quotes keep the shell from expanding the
  // pattern itself.
  struct Case {
    const char* args;
    std::string out;
  } cases[] = {
      {"-- -DASH.TXT", dash},
      {"-- '*.TXT'", dash + b},
      {"'*.TXT' --", dash + b},
      {"--", dash + b + c},
      {"-- --", ""},  // a file named "--": none
  };
  for (const Case& k : cases) {
    const std::string command = "PC_DRIVE_C=" + t.root().string() + " " + SUITE_BINARY_DIR + "/dirtools/dirlist1 " + k.args;
    CommandResult r = RunCommandApart(command);
    EXPECT_EQ(r.out, k.out) << command;
    EXPECT_EQ(r.err, "") << command;
    EXPECT_EQ(r.status, 0) << command;
  }
  CommandResult sum = RunCommandApart("PC_DRIVE_C=" + t.root().string() + " " + SUITE_BINARY_DIR +
                                      "/dirtools/dirsum -- '*.TXT'");
  EXPECT_NE(sum.out.find("Number of Files:           2\n"), std::string::npos) << sum.out;
}

// A listing that cannot be written is not lost in silence: a word on stderr and status 1.
TEST(Listers, OutputThatCannotBeWrittenIsAnErrorWithStatus1) {
  DirTree t;
  t.File("A.TXT", 1, 2020, 1, 1, 0, 0, 0);
  const std::string bin = std::string(SUITE_BINARY_DIR) + "/dirtools/";
  // Writes to /dev/full fail for want of space, and >&- starts the program with its standard
  // output closed, so the two failures give different system messages.
  struct Case { const char* program; const char* redirect; const char* said; } cases[] = {
      {"dirsum", "> /dev/full", "dirsum: write error: No space left on device"},
      {"dirlist1", ">&-", "dirlist1: write error: Bad file descriptor"},
      {"dirlist2", "> /dev/full", "dirlist2: write error: No space left on device"},
  };
  for (const Case& k : cases) {
    std::string said;  // stderr, then the exit status
    // The braces send the program's stderr and then the echoed status down one pipe, while the
    // program's own redirection keeps the listing out of it.
    RunCommand("{ PC_DRIVE_C=" + t.root().string() + " " + bin + k.program + " " + k.redirect +
                   "; echo \"status $?\"; } 2>&1",
               &said);
    EXPECT_EQ(said, std::string(k.said) + "\nstatus 1\n") << k.program << " " << k.redirect;
  }
  // Written in full, the same listing ends with 0.
  EXPECT_EQ(RunCommand("PC_DRIVE_C=" + t.root().string() + " " + bin + "dirsum > /dev/null"), 0);
}

// A directory that is there but may not be read is an access error, not a missing path.
TEST(Listers, AnUnreadableDirectoryIsError75) {
  DirTree t;
  t.File("LOCKED/A.TXT", 1, 2020, 1, 1, 0, 0, 0);
  // The root is opened to other users so that the lister, when run under another user id, can get
  // as far as LOCKED and fail there.
  chmod(t.root().c_str(), 0755);
  chmod((t.root() / "LOCKED").c_str(), 0311);  // may be entered, not listed
  // Root reads every directory: the lister runs as an ordinary user then.
  std::string as_user;
  // Permission bits do not stop root from reading a directory, so the lister is started under user
  // and group 65534 without extra groups. Where setpriv is not installed the test is skipped.
  if (geteuid() == 0) {
    if (RunCommand("command -v setpriv >/dev/null") != 0) GTEST_SKIP() << "root reads every directory";
    as_user = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  }
  std::string err;
  // The order of the redirections matters: stderr is pointed at the pipe first and stdout is
  // dropped after, so err receives the error message alone.
  int status = RunCommand("PC_DRIVE_C=" + t.root().string() + " " + as_user + SUITE_BINARY_DIR +
                              "/dirtools/dirsum 'LOCKED\\' 2>&1 >/dev/null",
                          &err);
  // Restored before the checks, since an ordinary user cannot empty a directory that may not be
  // listed, and the temporary tree has to be cleared away.
  chmod((t.root() / "LOCKED").c_str(), 0755);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(err, "dirsum: Error 75: Path/File access error\n");
}

TEST(Listers, AFullArrayListsUpToItsCapacityAndSaysSoOnStderr) {
  DirTree t;
  for (int i = 0; i < 300; ++i) t.File("F" + std::to_string(1000 + i) + ".TXT", 1, 2020, 1, 1, 0, 0, 0);
  // dirlist1 holds 256 entries, the other two 255; dirsum prints 257 lines because two lines of
  // totals follow its entries. A cut listing still ends with status 0, and stderr tells of the
  // cut.
  struct Case { Program p; int lines; int capacity; } cases[] = {
      {Dirlist1Program(), 256, 256}, {Dirlist2Program(), 255, 255}, {DirsumProgram(), 257, 255}};
  for (const Case& k : cases) {
    RunResult r = t.Run(k.p);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), k.lines) << k.p.name;
    EXPECT_EQ(r.err, k.p.name + ": 300 entries match; only the first " + std::to_string(k.capacity) +
                         " are listed\n");
  }
}

TEST(Listers, AnArrayFilledExactlyLeavesNothingOutAndSaysNothing) {
  DirTree t;
  // 256 entries are the boundary: they just fill dirlist1, which must not report a cut, and are
  // one too many for dirlist2.
  for (int i = 0; i < 256; ++i) t.File("F" + std::to_string(1000 + i) + ".TXT", 1, 2020, 1, 1, 0, 0, 0);
  RunResult r = t.Run(Dirlist1Program());
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 256);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(t.Run(Dirlist2Program()).err, "dirlist2: 256 entries match; only the first 255 are listed\n");
}

TEST(Dirbench, PrintsItsExplanationAndThreeAlignedTimes) {
  DirTree t;
  t.File("A.TXT", 1, 2020, 1, 1, 0, 0, 0);
  RunResult r = t.Run(DirbenchProgram());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(LineOf(r.out, 1), "Kick back and take it easy.");
  EXPECT_EQ(LineOf(r.out, 4), "The author of this program developed these programs using an IBM PS/2");
  EXPECT_EQ(LineOf(r.out, 8), "This program is calling each sub-routine  100 ");
  EXPECT_EQ(LineOf(r.out, 11), "the sub-routines.");
  const char* labels[] = {"Original Version routine took:      ", "Original Version modified slightly: ",
                          "Version 1.05 took.................: "};
  // The times differ from run to run, so only the layout is checked: a label of 36 characters, the
  // number in the next 10 and the closing word with its blank in the last 8.
  for (int k = 0; k < 3; ++k) {
    std::string line = LineOf(r.out, 14 + k);
    EXPECT_EQ(line.substr(0, 36), labels[k]);
    EXPECT_EQ(line.size(), 36u + 18u) << line;
    EXPECT_EQ(line.substr(46), " Seconds");
  }
}

// The routines on one console, with arrays whose bounds are neither 0 nor 1.
class Routines : public testing::Test {
 protected:
  void SetUp() override {
    // Together with DIRX these make 13 entries. Each part of the date and time grows by its own
    // step, so swapped fields would show: N11.E11 has 1100 bytes and the time 2023-12-23 22:55:44.
    // Every third name, from N0 on, has no extension.
    for (int i = 0; i < 12; ++i)
      t.File("N" + std::to_string(i) + (i % 3 ? ".E" + std::to_string(i) : ""), 100u * i, 1990 + i * 3, 1 + i,
             1 + i * 2, i * 2, i * 5, i * 4);
    t.Dir("DIRX", 2005, 6, 7, 8, 9, 10);
  }
  Rig Make() { return Rig("", {{"PC_DRIVE_C", t.root().string()}}); }
  DirTree t;
};

// Thirteen entries match but the arrays have room for eight, so the count must be 8. The differing
// lower bounds show whether a routine starts at the array's own bound.
TEST_F(Routines, StopWhenTheFirstArrayIsFullAndTouchNothingOutside) {
  Rig rig = Make();
  LineArray lines(-3, 4);  // eight elements
  int count = -1;
  ReadDirLines(rig.c(), "*.*", lines, count);
  EXPECT_EQ(count, 8);
  LineArray hoisted(10, 17);
  ReadDirLinesHoisted(rig.c(), "*.*", hoisted, count);
  EXPECT_EQ(count, 8);
  NameArray names(5, 12, 1, 3);
  StampArray stamps(5, 12, 7, 12);
  SizeArray sizes(5, 12);
  ReadDirFields(rig.c(), "*.*", names, stamps, sizes, count);
  EXPECT_EQ(count, 8);
  // The same entry sits at the same distance from each lower bound: lines(-3) against hoisted(10),
  // up to lines(4) against hoisted(17).
  for (int i = 0; i < 8; ++i) EXPECT_EQ(lines(-3 + i), hoisted(10 + i));
}

TEST_F(Routines, TheThreeVersionsAgreeOnEveryField) {
  Rig rig = Make();
  LineArray lines(2, 40), hoisted(2, 40);
  NameArray names(2, 40, 1, 3);
  StampArray stamps(2, 40, 0, 5);
  SizeArray sizes(2, 40);
  int n1 = 0, n2 = 0, n3 = 0;
  ReadDirLines(rig.c(), "*.*", lines, n1);
  ReadDirLinesHoisted(rig.c(), "*.*", hoisted, n2);
  ReadDirFields(rig.c(), "*.*", names, stamps, sizes, n3);
  ASSERT_EQ(n1, 13);
  EXPECT_EQ(n2, 13);
  EXPECT_EQ(n3, 13);
  EXPECT_EQ(lines(2 + 13), "");  // the element after the last entry holds an empty string
  char buf[64];
  for (int i = 2; i < 2 + 13; ++i) {
    EXPECT_EQ(lines(i), hoisted(i));
    // A missing extension is held as a single blank in the field array but shows as nothing in the
    // line, so it is mapped before the comparison.
    std::string name = names(i, 1), ext = names(i, 2) == " " ? "" : names(i, 2);
    // Builds the line from the separate fields: columns 0 to 5 of stamps run from year to second,
    // and columns 1 to 3 of names are name, extension and attributes. The year is cut to two
    // digits, so DIRX's 105 prints as 05.
    std::snprintf(buf, sizeof buf, "%-8s %-3s %s %8u %02d:%02d:%02d %02d/%02d/%02d", name.c_str(), ext.c_str(),
                  names(i, 3).c_str(), sizes(i), stamps(i, 3), stamps(i, 4), stamps(i, 5), stamps(i, 0) % 100,
                  stamps(i, 1), stamps(i, 2));
    EXPECT_EQ(lines(i), buf);
  }
  // The raw year field keeps year minus 1900.
  EXPECT_EQ(names(2, 1), "DIRX");
  EXPECT_EQ(stamps(2, 0), 105);
  EXPECT_EQ(names(2, 3), "....D");
}

}  // namespace
