// Error traps: the handler, ConResume on the marked statement, ConRestart, errors 19 and 20.
#include "console/traps.h"

#include <gtest/gtest.h>

#include "console/channel.h"
#include "console/files.h"
#include "console/keys.h"
#include "console/runner.h"
#include "support/dos_tree.h"
#include "support/test_support.h"

namespace {

// DATA.TXT is absent on the first pass, so ConOpen raises, the handler writes the file and
// ConResume starts the statement over from its first line. That gives two runs for one handled
// error.
TEST(ConResume, TheHandlerFixesTheCauseAndTheWholeStatementRunsAgainOnce) {
  DosTree tree;
  Rig rig("", {{"PC_DRIVE_C", tree.root()}});
  Console& c = rig.c();
  int runs = 0, handled = 0, seen = 0;
  ConOnError(c, [&] {
    ++handled;
    // Read here because the number is back to 0 once the statement has succeeded, as the last
    // check shows.
    seen = ConErrorNumber(c);
    tree.File("DATA.TXT", "line\r\n");
    ConResume(c);
  });
  std::string line;
  // The whole lambda is the unit that is repeated: anything it does before the error, such as
  // ++runs, happens a second time.
  ConStatement(c, [&] {
    ++runs;
    ConOpen(c, "DATA.TXT", "I", 1);
    line = ConLineInputFile(c, 1);
  });
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(seen, err::kFileNotFound);
  EXPECT_EQ(line, "line");
  EXPECT_EQ(ConErrorNumber(c), 0);
}

// The first statement fails because the spool directory is not there yet. After the resume FOUND
// stands in the file just once, so the failed attempt leaves no doubled text, and the second
// statement prints without calling the handler again.
TEST(ConResume, APrinterMadeReadyGetsTheWholeStatement) {
  DosTree tree;
  Rig rig("", {{"PC_LPT1", tree.Path("spool/lpt1.txt")}});
  Console& c = rig.c();
  PrintChannel& lp = ConPrinterChannel(c);
  int handled = 0;
  ConOnError(c, [&] {
    ++handled;
    tree.Dir("spool");  // the printer is made ready
    ConResume(c);
  });
  ConStatement(c, [&] {
    ConPrintItem(c, lp, "FOUND");
    ConPrintEnd(c, lp);
  });
  ConStatement(c, [&] {
    ConPrintItem(c, lp, "SOURCE LINE");
    ConPrintEnd(c, lp);
  });
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(tree.Read("spool/lpt1.txt"), "FOUND\r\nSOURCE LINE\r\n");
}

// No statement has failed and no handler is running, so there is nothing to resume.
TEST(ConResume, OutsideAHandlerIsError20) {
  Rig rig;
  EXPECT_EQ(ErrorOf([&] { ConResume(rig.c()); }), err::kResumeWithoutError);
}

TEST(ConOnError, WithoutAHandlerTheErrorPassesThrough) {
  Rig rig;
  Console& c = rig.c();
  EXPECT_EQ(ErrorOf([&] { ConStatement(c, [&] { ConRaise(err::kBadFileNumber); }); }), err::kBadFileNumber);
  // This handler resumes without curing anything. Were it still in force below, the statement
  // would raise and resume without end, so the test finishing at all depends on nullptr removing
  // it.
  ConOnError(c, [&] { ConResume(c); });
  ConOnError(c, nullptr);  // switched off again
  EXPECT_EQ(ErrorOf([&] { ConStatement(c, [&] { ConRaise(err::kBadFileNumber); }); }), err::kBadFileNumber);
}

// Returning from the handler is not a way to carry on: the original timeout is replaced by error
// 19. The count of 1 shows that the enclosing statement does not hand error 19 to the same
// handler.
TEST(ConOnError, AHandlerThatEndsWithoutResumingIsError19) {
  Rig rig;
  Console& c = rig.c();
  int handled = 0;
  ConOnError(c, [&] { ++handled; });
  // The outer statement does not trap it: the program ends with the report.
  int e = ErrorOf([&] { ConStatement(c, [&] { ConStatement(c, [&] { ConRaise(err::kDeviceTimeout); }); }); });
  EXPECT_EQ(e, err::kNoResume);
  EXPECT_EQ(handled, 1);
}

TEST(ConOnError, AnErrorInsideTheHandlerEndsTheProgram) {
  Rig rig;
  Console& c = rig.c();
  int handled = 0;
  ConOnError(c, [&] {
    ++handled;
    // The handler is not entered again for an error of its own. This one leaves the handler at
    // once, so ConResume below is not reached and the caller gets kDeviceIoError in place of the
    // timeout.
    ConStatement(c, [&] { ConRaise(err::kDeviceIoError); });
    ConResume(c);
  });
  EXPECT_EQ(ErrorOf([&] { ConStatement(c, [&] { ConRaise(err::kDeviceTimeout); }); }), err::kDeviceIoError);
  EXPECT_EQ(handled, 1);
}

TEST(ConRestart, StartsAgainWithFilesClosedAndTrapsOff) {
  DosTree tree;
  int runs = 0;
  bool files_closed = false, key_trap_off = false, error_trap_off = false;
  Program p{"t", ProgramKind::Screen, [&](Console& c) {
              // The counter lives outside the program body, so it survives the restart and tells
              // the first pass, which sets everything up, from the second, which looks at what is
              // left.
              if (++runs == 1) {
                ConOpen(c, "OUT.TXT", "O", 1);
                ConOnKey(c, 1, [&] { ConEnd(c, 9); });
                ConOnError(c, [&] { ConRestart(c); });
                ConStatement(c, [&] { ConOpen(c, "MISSING.TXT", "I", 2); });  // the handler restarts
                ADD_FAILURE() << "no restart";
                return;
              }
              // ConEof gives kBadFileNumber when number 1 has no open file, which shows that the
              // restart closed OUT.TXT.
              files_closed = ErrorOf([&] { ConEof(c, 1); }) == err::kBadFileNumber;
              key_trap_off = !c.key_traps[1].enabled && !c.key_traps[1].handler;
              // A handler left over from the first pass would restart the program again here.
              // Getting the raised error back unchanged shows that it is gone.
              error_trap_off = ErrorOf([&] { ConStatement(c, [&] { ConRaise(err::kBadFileMode); }); }) ==
                               err::kBadFileMode;
              // Status 7 differs from the 9 of the key handler, so the result shows which ConEnd
              // finished the run.
              ConEnd(c, 7);
            }};
  RunOptions o;
  o.env["PC_DRIVE_C"] = tree.root();
  RunResult r = RunInProcess(p, "", o);
  EXPECT_EQ(r.status, 7);
  EXPECT_EQ(runs, 2);
  EXPECT_TRUE(files_closed);
  EXPECT_TRUE(key_trap_off);
  EXPECT_TRUE(error_trap_off);
}

TEST(ConRestart, Error19EndsTheRunWithTheReport) {
  Program p{"t", ProgramKind::Screen, [](Console& c) {
              // An empty handler returns without resuming. Here the resulting error is followed to
              // the outside of a run, where it becomes an exit status and a line of text in the
              // output.
              ConOnError(c, [] {});
              ConStatement(c, [&] { ConRaise(err::kDeviceTimeout); });
            }};
  RunResult r = RunInProcess(p, "");
  EXPECT_EQ(r.status, kStatusError);
  EXPECT_NE(r.out.find("Error 19: No RESUME"), std::string::npos) << r.out;
}

}  // namespace

namespace {

// While the script is used up, trap checks only count their virtual time; a key the machine
// is given directly still reaches its handler at the next check, and counted checks take
// the time they would one by one.
TEST(ConCheckTraps, QuietChecksStillSeeAKeyGivenToTheMachine) {
  Rig rig("");
  Console& c = rig.c();
  int f1 = 0;
  ConOnKey(c, 1, [&] { ++f1; });
  for (int i = 0; i < 10; ++i) ConCheckTraps(c);  // quiet: nothing can come from the script
  const double before = rig.m().clock().Elapsed();
  ConCheckTrapsTimes(c, 5);
  for (int i = 0; i < 5; ++i) ConCheckTraps(c);
  // Five counted checks and five single ones make ten, at 0.00001 s each 0.0001 s in all. The
  // tight tolerance leaves room for rounding but not for one check more or less.
  EXPECT_NEAR(rig.m().clock().Elapsed() - before, 10 * 0.00001, 1e-12);
  rig.m().PushKey({0, pc::scan::kF1});
  ConCheckTraps(c);
  EXPECT_EQ(f1, 1);
  rig.m().PushKey({0, pc::scan::kF1});
  // One key is waiting while three checks are asked for: the handler must run once, taking f1 from
  // 1 to 2, and not once per check.
  ConCheckTrapsTimes(c, 3);
  EXPECT_EQ(f1, 2);
}

}  // namespace
