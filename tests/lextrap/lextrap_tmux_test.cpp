// The scanner in a real terminal: one whole file run of the dialogue in a tmux pane, and F1.
#include <gtest/gtest.h>
#include <unistd.h>

#include "console/runner.h"
#include "lextrap/lextrap.h"
#include "support/dos_tree.h"
#include "support/tmux_session.h"

namespace {

using tmuxtest::Quote;

const std::string kSource = "LOCK = 5\r\nX = lock\r\nLOCKED = LOCK : WITH ANY\r\nPRINT \"LOCK\"\r\n";

// env: more settings for the run, as NAME=VALUE words.
std::string Command(const DosTree& tree, const std::string& env = "") {
  const std::string bin = std::string(SUITE_BINARY_DIR) + "/lextrap/lextrap";
  return "cd " + Quote(tree.root()) + " && env -u PC_KEYS -u PC_SCREEN -u PC_LPT1 PC_DRIVE_C=" + Quote(tree.root()) +
         " " + env + " " + Quote(bin);
}

// Answers the dialogue's three questions: the file, the dialect and the destination.
void Answer(tmuxtest::Session& s, const std::string& name, const std::string& dialect, const std::string& to) {
  ASSERT_TRUE(s.WaitFor("BLANK LINE TO QUIT)")) << s.Text();
  s.Keys(name + " Enter");
  ASSERT_TRUE(s.WaitFor("WRITTEN FOR WHICH BASIC COMPILER ?")) << s.Text();
  s.Keys(dialect + " Enter");
  ASSERT_TRUE(s.WaitFor("SEND OUTPUT TO")) << s.Text();
  s.Keys(to + " Enter");
}

TEST(LextrapTerminal, AFileRunThroughTheWholeDialogue) {
  if (!tmuxtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  DosTree tree;
  tree.File("TEST.BAS", kSource);
  tmuxtest::Session s(Command(tree));
  ASSERT_TRUE(s.ok());
  ASSERT_NO_FATAL_FAILURE(Answer(s, "TEST", "t", "F"));
  ASSERT_TRUE(s.WaitFor("THE OUTPUT FILENAME IS RESERVED.FND")) << s.Text();
  s.Keys("Space");
  ASSERT_TRUE(s.WaitFor("MATCHES FOUND.  PRESS A KEY TO QUIT!")) << s.Text();

  // The terminal shows what the headless run shows at the same moment, colours included.
  RunOptions o;
  o.env["PC_DRIVE_C"] = tree.root();
  RunResult headless = RunInProcess(LextrapProgram(), "TEST\nt\nF\n ", o);
  ASSERT_EQ(headless.status, kStatusScriptEnded);
  tmuxtest::ExpectSameScreen(s.Capture(), tmuxtest::ParseDump(headless.dump), "closing message");

  s.Keys("x");
  ASSERT_TRUE(s.WaitFor("exit 0")) << s.Text();
  EXPECT_EQ(tree.Read("RESERVED.FND"),
            "TEST.BAS\r\n\r\n"
            "FOUND \"LOCK\" AT LINE 1 \r\nLOCK = 5\r\n\r\n"
            "FOUND \"ANY\" AT LINE 3 \r\nLOCKED = LOCK : WITH ANY\r\n\r\n"
            "FOUND \"LOCK\" AT LINE 3 \r\nLOCKED = LOCK : WITH ANY\r\n\r\n"
            "FOUND \"WITH\" AT LINE 3 \r\nLOCKED = LOCK : WITH ANY\r\n\r\n");
}

// On 80 x 24 the prompt written on row 25 after a file that is not found, with the cursor
// hidden, is seen once the notice of the small terminal has gone (two seconds).
TEST(LextrapTerminal, TwentyFourRowsShowTheKeyPromptOfRowTwentyFive) {
  if (!tmuxtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  DosTree tree;
  tmuxtest::Session s(Command(tree), "tmux-256color", 24);
  ASSERT_TRUE(s.ok());
  ASSERT_TRUE(s.WaitFor("BLANK LINE TO QUIT)")) << s.Text();
  s.Keys("NOSUCH Enter");
  ASSERT_TRUE(s.WaitFor("FILE NOT FOUND")) << s.Text();
  ASSERT_TRUE(s.WaitFor("PRESS A KEY TO CONTINUE", 4)) << s.Text();
  EXPECT_EQ(s.Text().find("showing what fits"), std::string::npos) << s.Text();
  s.Keys("Space");
  ASSERT_TRUE(s.WaitGone("FILE NOT FOUND")) << s.Text();
  ASSERT_TRUE(s.WaitFor("BLANK LINE TO QUIT)")) << s.Text();
  s.Keys("Enter");
  EXPECT_TRUE(s.WaitFor("exit 0")) << s.Text();
}

TEST(LextrapTerminal, F1EndsTheProgramAtTheDialectQuestion) {
  if (!tmuxtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  DosTree tree;
  tree.File("TEST.BAS", kSource);
  tmuxtest::Session s(Command(tree));
  ASSERT_TRUE(s.ok());
  ASSERT_TRUE(s.WaitFor("BLANK LINE TO QUIT)")) << s.Text();
  s.Keys("TEST Enter");
  ASSERT_TRUE(s.WaitFor("WRITTEN FOR WHICH BASIC COMPILER ?")) << s.Text();
  s.Keys("F1");
  ASSERT_TRUE(s.WaitFor("exit 0")) << s.Text();
  EXPECT_EQ(s.Text().find("COMPILER"), std::string::npos) << s.Text();
}

// Without a printer the handler's screen is as the program draws it; once the terminal is given
// back, stderr's one line says why and how to attach one.
TEST(LextrapTerminal, WithoutAPrinterTheScreenIsTheProgramsAndStderrSaysWhyAfterwards) {
  if (!tmuxtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  DosTree tree;
  tree.File("TEST.BAS", kSource);
  tmuxtest::Session s(Command(tree));
  ASSERT_TRUE(s.ok());
  ASSERT_NO_FATAL_FAILURE(Answer(s, "TEST", "t", "P"));
  ASSERT_TRUE(s.WaitFor("PRINTER ERROR   (A)bort   (C)ontinue")) << s.Text();
  EXPECT_EQ(s.Text().find("no printer"), std::string::npos) << s.Text();
  s.Keys("c");  // the statement again: the handler again
  usleep(300000);
  ASSERT_TRUE(s.WaitFor("PRINTER ERROR   (A)bort   (C)ontinue")) << s.Text();
  EXPECT_EQ(s.Text().find("no printer"), std::string::npos) << s.Text();
  s.Keys("F1");
  ASSERT_TRUE(s.WaitFor("exit 0")) << s.Text();
  std::string text = s.Text(), joined;
  for (char ch : text)
    if (ch != '\n') joined += ch;
  const std::string said =
      "lextrap: no printer is attached to LPT1; to print, set PC_LPT1 to a file (PC_LPT1=FILE) or to a command "
      "(PC_LPT1='|lp')";
  const size_t at = joined.find(said);
  EXPECT_NE(at, std::string::npos) << text;
  EXPECT_EQ(joined.find("no printer", at + said.size()), std::string::npos) << text;
}

// A long printer run: the status shows the scan going on, and F1 stops it at once, the printer
// keeping the reports of the lines before.
TEST(LextrapTerminal, TheStatusMovesOnAndF1StopsALongRun) {
  if (!tmuxtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  DosTree tree;
  std::string source, all = std::string(29, ' ') + "BIG.BAS\n\r\n";
  for (int i = 1; i <= 100'000; ++i) {
    source += "LOCK = " + std::to_string(i) + "\r\n";
    all += "FOUND \"LOCK\" AT LINE " + std::to_string(i) + " \r\nLOCK = " + std::to_string(i) + "\r\n\n\r\n";
  }
  tree.File("BIG.BAS", source);
  tmuxtest::Session s(Command(tree, "PC_LPT1=" + Quote(tree.Path("lpt.txt"))));
  ASSERT_TRUE(s.ok());
  ASSERT_NO_FATAL_FAILURE(Answer(s, "BIG", "t", "P"));
  ASSERT_TRUE(s.WaitFor("SEARCHING LINE")) << s.Text();
  s.Keys("F1");
  ASSERT_TRUE(s.WaitFor("exit 0")) << s.Text();
  const std::string printed = tree.Read("lpt.txt");
  EXPECT_GT(printed.size(), 100u);
  EXPECT_LT(printed.size(), all.size());
  EXPECT_EQ(all.substr(0, printed.size()), printed);
}

}  // namespace
