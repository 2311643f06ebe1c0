// qltdemo headless, end to end, on the resident spooler with a queue of each test's own: the
// four ways to end, the reports of each step and one whole run.
#include "spooler/qltdemo.h"

#include <gtest/gtest.h>

#include "support/dos_tree.h"
#include "support/test_support.h"

namespace {

// Only trailing blanks go; leading ones stay, so the comparisons still check the column a text
// starts in.
std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
std::string Row(const RunResult& r, int row) { return Trimmed(LineOf(r.dump, row)); }
std::vector<std::string> Rows(const RunResult& r, int from, int to) {
  std::vector<std::string> rows;
  for (int i = from; i <= to; ++i) rows.push_back(Row(r, i));
  return rows;
}
// The first row that begins with text, 0 when none does.
int RowOf(const RunResult& r, const std::string& text) {
  // Screen rows count from 1, which leaves 0 free for "not found". Callers must rule out 0 before
  // they look at the row after it.
  for (int i = 1; i <= 25; ++i)
    if (LineOf(r.dump, i).compare(0, text.size(), text) == 0) return i;
  return 0;
}
// Nine blanks put the text in column 10.
std::string Tab10(const std::string& text) { return std::string(9, ' ') + text; }

// Keys up to a prompt: to the file name (the start, the queue list), to the group (the file
// name, its report, the printer) and to the cancel (the group, the list).
const std::string kToFileName = "  ";
// The first two blanks are kToFileName's keys; the two after the file name pass its report and the
// printer step.
const std::string kToGroup = "  A.TXT\n  ";
// Each string is built from the one above it. Within a file such constants are initialized in
// order, so these definitions must not be rearranged.
const std::string kGroup = kToGroup + "SUB\\*.TXT\n";
const std::string kToCancel = kGroup + " ";

class Qltdemo : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.File("A.TXT", "a");
    tree.Dir("SUB");
    for (const char* f : {"SUB/A.TXT", "SUB/B.TXT", "SUB/C.TXT", "SUB/D.BAT"}) tree.File(f, "x");
  }
  // Runs the demo with the script as its keys. Both directories belong to the fixture, so the
  // queue one run leaves is what the next run in the same test finds. They are set after the
  // caller's variables and win over them. A script that runs out at a key wait ends the run with
  // status 3.
  RunResult Run(const std::string& script, std::map<std::string, std::string> env = {}) {
    env["PC_DRIVE_C"] = tree.root();
    env["XDG_STATE_HOME"] = state.root();
    RunOptions o;
    o.env = std::move(env);
    return RunInProcess(QltdemoProgram(), script, o);
  }
  DosTree tree, state;
};

TEST_F(Qltdemo, WithoutTheSpoolerItEndsBeforeAnyKeyWait) {
  RunResult r = Run("", {{"PC_SPOOLER", "off"}});
  EXPECT_EQ(r.status, 0);  // not 3: no key was waited for
  EXPECT_EQ(Rows(r, 1, 8), (std::vector<std::string>{"", "", "", std::string(27, ' ') + " Quillet version 1.0 demo", "",
                                                     "Testing for presence of DOS PRINT resident -",
                                                     "spooler not installed, can't run demo", ""}));
  EXPECT_EQ(r.err, "");
}

TEST_F(Qltdemo, EscAtTheFirstWaitStopsTheDemo) {
  RunResult r = Run("{Esc}");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(Row(r, 6), "Testing for presence of DOS PRINT resident - found it, QLTDEMO ready to go!");
  EXPECT_EQ(Row(r, 7), "Press any key to begin the demo, or ESC to stop");
  EXPECT_EQ(Row(r, 24), "Demo stopped at user request");
}

TEST_F(Qltdemo, PartOneListsTheQueue) {
  // This run only fills the queue with A.TXT and SUB\D.BAT and stops. The second run finds both
  // through the shared state directory, and one key brings it to the list.
  Run(kToGroup + "SUB\\*.BAT\n{Esc}");
  RunResult r = Run(" {Esc}");
  EXPECT_EQ(Rows(r, 8, 15), (std::vector<std::string>{"", "", "Part 1:  Checking current contents of spool queue",
                                                      "This test simply lists the contents of the print spooler job queue",
                                                      "", Tab10(" - Number of queued files:  2"),
                                                      std::string(14, ' ') + "C:\\A.TXT",
                                                      std::string(14, ' ') + "C:\\SUB\\D.BAT"}));
}

TEST_F(Qltdemo, TheFileNameOfPartTwo) {
  const std::string deep = "D2345678/D2345678/D2345678/D2345678/D2345678/D234/E234";
  tree.Dir(deep);
  tree.File(deep + "/AB.TXT");  // a DOS full path of 64 characters
  struct Case {
    std::string reply;
    std::string report;
  } cases[] = {
      {"", "Error number 17  occurred, demo stopping"},
      {"NOPE.*", "Error number 18  occurred, demo stopping"},
      {"\\" + deep + "/AB.TXT", "Error number 12  occurred, demo stopping"},
      {"sub\\a.txt, more", " 1  files successfully spooled"},  // the first field only
  };
  for (const Case& c : cases) {
    // The Esc is for the last case, which goes on to a key wait after its report; the others end
    // by their error, also with status 0.
    RunResult r = Run(kToFileName + c.reply + "\n{Esc}");
    EXPECT_EQ(r.status, 0) << c.reply;
    EXPECT_EQ(Row(r, 4), "Part 2:  Submit a file to print");
    const std::string echo = "Enter name of file to print: ? " + c.reply;
    // The prompt with its "? " is 31 characters, so this compares the prompt alone; the reply may
    // wrap to the next row.
    EXPECT_EQ(LineOf(r.dump, 11).substr(0, 31), echo.substr(0, 31));
    // Rounds up to whole 80-column rows. The long reply has 62 characters: 31 + 62 = 93, and (93 +
    // 79) / 80 = 2, so its report is on row 13. An empty reply gives 110 / 80 = 1, row 12.
    const int rows = int(echo.size() + 79) / 80;  // a long reply takes two rows
    EXPECT_EQ(Row(r, 11 + rows), Tab10(c.report)) << c.reply;
  }
}

TEST_F(Qltdemo, ADirectoryThatDoesNotExistIsARunTimeError) {
  // The missing directory is not one of the codes the demo reports itself: it ends the program
  // with status 1.
  RunResult r = Run(kToFileName + "C:\\NODIR\\A.TXT\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(Row(r, 12), "Error 76: Path not found");
}

TEST_F(Qltdemo, AQueueThatFillsUpIsReportedAndTheDemoGoesOn) {
  // A.TXT from part two takes one of the three places, so two of the three files in the group fit.
  RunResult r = Run(kGroup, {{"PC_SPOOLER_QUEUE", "3"}});
  int q = RowOf(r, "Queueing files . . .");
  ASSERT_GT(q, 0) << r.dump;
  EXPECT_EQ(Row(r, q + 1), Tab10("Print spooler queue is full, 2  files spooled"));
  EXPECT_EQ(Row(r, q + 2), "Press any key for a list of the contents of the PRINT queue (ESC quits)");

  // The queue is full from the start: both submits report it, and the demo runs to its end.
  r = Run(kToCancel + "C:\\SUB\\*.*\n   ", {{"PC_SPOOLER_QUEUE", "3"}});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(Row(r, 8), Tab10("GoodBye from the QUILLET demo!"));
  // The run before ended by clearing the queue. With one place, A.TXT fills it and the group gets
  // none.
  r = Run(kGroup, {{"PC_SPOOLER_QUEUE", "1"}});
  EXPECT_EQ(Row(r, RowOf(r, "Queueing files . . .") + 1), Tab10("Print spooler queue is full, 0  files spooled"));
}

TEST_F(Qltdemo, TheCancelStep) {
  // For a cancel, a missing directory is reported like a name that is not queued, and the demo
  // goes on; it is no run-time error as in a submit. Only the empty reply, code 1, stops it.
  struct Case {
    std::string reply;
    std::string line;
    bool goes_on;
  } cases[] = {
      {"C:\\SUB\\NOPE.TXT", "    * INVALID name given", true},
      {"C:\\NODIR\\*.*", "    * INVALID name given", true},
      {"", "    * Error number  1  occurred removeing file, demo stopping", false},
  };
  for (const Case& c : cases) {
    // The queue file outlives a run. Without this, the four jobs of the case before would be added
    // to the four expected below.
    std::filesystem::remove(state.Path("textsuite/print-queue"));  // each case from an empty queue
    RunResult r = Run(kToCancel + c.reply + "\n{Esc}");
    EXPECT_EQ(r.status, 0) << c.reply;
    EXPECT_EQ(Row(r, 4), "List of 4  queued files:") << c.reply;
    EXPECT_EQ(Row(r, 14), Trimmed("Please enter FULL specification of file to cancel: " + c.reply));
    EXPECT_EQ(Row(r, 15), c.line) << c.reply;
    if (c.goes_on) {
      EXPECT_EQ(Rows(r, 16, 17), (std::vector<std::string>{"", "Press any key for next step, ESC to stop demo"}));
      EXPECT_EQ(Row(r, 24), "Demo stopped at user request");
      // The first run cancelled nothing and left its four jobs, so the queue is emptied again. The
      // extra blank in the next script answers the wait where Esc stopped the first run.
      std::filesystem::remove(state.Path("textsuite/print-queue"));
      r = Run(kToCancel + c.reply + "\n {Esc}");
      EXPECT_EQ(Row(r, 2), "Part 4: Cancel all jobs in print queue") << c.reply;
    } else {
      // The demo has ended after its error line, so no prompt for a next step follows.
      EXPECT_EQ(Row(r, 16), "") << c.reply;
    }
  }
}

TEST_F(Qltdemo, OneWholeRun) {
  // Up to the list after the cancel.
  RunResult r = Run(kToCancel + "C:\\SUB\\B.TXT\n ");
  // The script runs out at the wait for the next step. The run ends there with status 3, the
  // screen still shows the list, and part four has not touched the queue.
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(Rows(r, 4, 25), (std::vector<std::string>{
                                "List of 4  queued files:",
                                "    C:\\A.TXT",
                                "    C:\\SUB\\A.TXT",
                                "    C:\\SUB\\B.TXT",
                                "    C:\\SUB\\C.TXT",
                                "",
                                "We will now remove files from the queue.  Enter the FULLY QUALIFIED",
                                "path and file name of the file or files to be removed for the queue",
                                "Wild cards are OK, but must include a drive/path specification",
                                "",
                                "Please enter FULL specification of file to cancel: C:\\SUB\\B.TXT",
                                "Files successfully removed from queue",
                                "Press any key for new list of queued files. (ESC quits)",
                                "PRINT queue contains 3  files",
                                "    * C:\\A.TXT",
                                "    * C:\\SUB\\A.TXT",
                                "    * C:\\SUB\\C.TXT",
                                "",
                                "Press any key for next step, ESC to stop demo",
                                "",
                                "",
                                "",
                            }));
  // The queue outlived that run; this one starts from it and goes to the end.
  r = Run(" ");
  EXPECT_EQ(Row(r, 13), Tab10(" - Number of queued files:  3"));
  // The lower-case spec with "?" shows that the cancel takes wildcards and either case. The three
  // blanks then pass the new list, the next step and the removal of all jobs.
  r = Run(kToCancel + "c:\\sub\\?.txt\n   ");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(Rows(r, 1, 9), (std::vector<std::string>{"", "Part 4: Cancel all jobs in print queue",
                                                     "This last portion will remove all remaining jobs from the spooler queue.",
                                                     "Press any key to remove all files.  (ESC Quits)",
                                                     "Clearing PRINT queue.", "List of queued files:", "    NONE!",
                                                     Tab10("GoodBye from the QUILLET demo!"), ""}));
  // Clearing the queue leaves the file in place with its format line alone; it is not deleted.
  EXPECT_EQ(state.Read("textsuite/print-queue"), "textsuite print queue, format 1\n");
}

TEST_F(Qltdemo, ThePartThreeReportLine) {
  RunResult r = Run(kGroup);
  int q = RowOf(r, "Queueing files . . .");
  ASSERT_GT(q, 0) << r.dump;
  // Compared untrimmed, because Row would hide the blank after the text: 9 blanks, 30 characters
  // of report and that blank make the 40.
  EXPECT_EQ(LineOf(r.dump, q + 1).substr(0, 40), Tab10(" 3  files successfully spooled") + std::string(1, ' '));
}

TEST_F(Qltdemo, ADamagedQueueIsNotUsed) {
  state.Dir("textsuite");
  state.File("textsuite/print-queue", "garbage\n");
  // An empty script is enough: the demo takes the unreadable queue for a missing spooler and ends
  // before its first key wait, with status 0. The reason goes to the error output, not to the
  // screen.
  RunResult r = Run("");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(Row(r, 7), "spooler not installed, can't run demo");
  EXPECT_EQ(r.err, "qltdemo: " + state.Path("textsuite/print-queue") +
                       ": the first line does not name the print-queue format; it is left as it is\n");
  // The file must come through unchanged, since a queue that cannot be read is not to be
  // overwritten with an empty one.
  EXPECT_EQ(state.Read("textsuite/print-queue"), "garbage\n");
}

}  // namespace
