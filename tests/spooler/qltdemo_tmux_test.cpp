// qltdemo in a real terminal: the whole demonstration in a tmux pane, on a queue of its own.
#include <gtest/gtest.h>

#include "console/runner.h"
#include "support/dos_tree.h"
#include "support/tmux_session.h"
#include "spooler/qltdemo.h"

namespace {

using tmuxtest::Quote;

// Each key is sent after the prompt it answers has appeared, so typing cannot run ahead of the
// program. A step that times out prints the screen as it stands.
TEST(QltdemoTerminal, TheWholeDemonstration) {
  if (!tmuxtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  DosTree tree, state;
  tree.File("A.TXT", "a");
  tree.Dir("SUB");
  for (const char* f : {"SUB/A.TXT", "SUB/B.TXT", "SUB/C.TXT"}) tree.File(f, "x");
  const std::string bin = std::string(SUITE_BINARY_DIR) + "/spooler/qltdemo";
  // The three PC_ variables are dropped so that settings in the tester's own environment cannot
  // change the run. The separate state folder makes the queue start empty.
  tmuxtest::Session s("cd " + Quote(tree.root()) + " && env -u PC_KEYS -u PC_SCREEN -u PC_SPOOLER PC_DRIVE_C=" +
                      Quote(tree.root()) + " XDG_STATE_HOME=" + Quote(state.root()) + " " + Quote(bin));
  ASSERT_TRUE(s.ok());
  auto type = [&](const std::string& text) {
    // With -l tmux types the text literally instead of looking for key names in it. Enter
    // therefore needs a call of its own, or the word itself would be typed.
    s.Keys("-l " + Quote(text));
    s.Keys("Enter");
  };
  ASSERT_TRUE(s.WaitFor("Press any key to begin the demo, or ESC to stop")) << s.Text();
  s.Keys("Space");
  ASSERT_TRUE(s.WaitFor("Number of queued files:  0")) << s.Text();
  s.Keys("Space");
  ASSERT_TRUE(s.WaitFor("Enter name of file to print: ?")) << s.Text();
  type("A.TXT");
  ASSERT_TRUE(s.WaitFor(" 1  files successfully spooled")) << s.Text();
  s.Keys("Space");
  ASSERT_TRUE(s.WaitFor("press any key when done (ESC exits)")) << s.Text();
  s.Keys("x");
  ASSERT_TRUE(s.WaitFor("Please enter a file specification:")) << s.Text();
  type("SUB\\*.TXT");
  ASSERT_TRUE(s.WaitFor(" 3  files successfully spooled")) << s.Text();
  s.Keys("Space");
  ASSERT_TRUE(s.WaitFor("Please enter FULL specification of file to cancel:")) << s.Text();

  // The terminal shows what the headless run shows at the same moment.
  DosTree state2;
  RunOptions o;
  // The same drive C but a fresh state folder: with the first one, this run would start with the
  // four files already queued.
  o.env = {{"PC_DRIVE_C", tree.root()}, {"XDG_STATE_HOME", state2.root()}};
  // The same keys as above, up to the cancel prompt. There the script runs out, which is why the
  // expected status is kStatusScriptEnded.
  RunResult headless = RunInProcess(QltdemoProgram(), "  A.TXT\n x" "SUB\\*.TXT\n ", o);
  ASSERT_EQ(headless.status, kStatusScriptEnded);
  tmuxtest::ExpectSameScreen(s.Capture(), tmuxtest::ParseDump(headless.dump), "the list before the cancel");

  type("C:\\SUB\\B.TXT");
  ASSERT_TRUE(s.WaitFor("Press any key for new list of queued files. (ESC quits)")) << s.Text();
  s.Keys("Space");
  ASSERT_TRUE(s.WaitFor("PRINT queue contains 3  files")) << s.Text();
  // One file and then three were queued and B.TXT was cancelled, which leaves three. A line holds
  // the DOS name, a tab and the host path.
  EXPECT_EQ(state.Read("textsuite/print-queue"), "textsuite print queue, format 1\n"
                                                 "C:\\A.TXT\t" + tree.Path("A.TXT") + "\n"
                                                 "C:\\SUB\\A.TXT\t" + tree.Path("SUB/A.TXT") + "\n"
                                                 "C:\\SUB\\C.TXT\t" + tree.Path("SUB/C.TXT") + "\n");
  s.Keys("Space");
  ASSERT_TRUE(s.WaitFor("Press any key to remove all files.  (ESC Quits)")) << s.Text();
  s.Keys("Space");
  ASSERT_TRUE(s.WaitFor("exit 0")) << s.Text();
  EXPECT_NE(s.Text().find("    NONE!"), std::string::npos) << s.Text();
  EXPECT_NE(s.Text().find("         GoodBye from the QUILLET demo!"), std::string::npos) << s.Text();
  // Removing the files keeps the queue file itself, with its format line.
  EXPECT_EQ(state.Read("textsuite/print-queue"), "textsuite print queue, format 1\n");
}

}  // namespace
