// End to end in tmux: the scrolling demonstration's screens, cell by cell, against its headless
// dumps, on terminals that erase in colour (xterm-256color also repeats; linux) and on ones that
// do neither (tmux-256color, screen-256color); the scroll region given back on every end.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

#include "support/tmux_session.h"

namespace {

// Runs the scrolling demonstration in a tmux pane and checks two things: what the pane shows, and
// which scroll region the terminal is left with. The expected screens come from headless runs of
// the same program, fed the keys typed so far. Every test waits for a stage's text before it reads
// the pane, since the program draws on its own time. The region must be back to the full 25 rows
// after a normal end, after a signal and while the program is stopped.
std::string ScrollDemoPath() { return std::string(SUITE_BINARY_DIR) + "/tests/scrolldemo"; }

// The headless screen dump after the keys of script.
std::string HeadlessDump(const std::string& script) { return tmuxtest::HeadlessDump(ScrollDemoPath(), script); }


// Entry i is on the screen after i keys, so a stage's index is also the length of its key script.
const char* const kStages[] = {"Stage 1:", "Stage 2:", "Stage 3:", "Stage 4:"};
// tmux counts rows from 0: "10,17" is rows 11 to 18, and "0,24" is the whole pane, as with no
// region set.
const char* const kRegion = "#{scroll_region_upper},#{scroll_region_lower}";

class TmuxScroll : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!tmuxtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  }
};

TEST_P(TmuxScroll, EveryStageMatchesTheHeadlessDump) {
  tmuxtest::Session s(tmuxtest::Quote(ScrollDemoPath()), GetParam());
  ASSERT_TRUE(s.ok());
  std::string keys;
  for (const char* stage : kStages) {
    // Each headless run starts afresh and replays all keys so far: the third stage is compared
    // with the dump for "xx".
    const std::string dump = HeadlessDump(keys);
    ASSERT_NE(dump.find(stage), std::string::npos) << stage;
    ASSERT_TRUE(s.WaitFor(stage)) << stage << "\n" << s.Text();
    tmuxtest::ExpectSameScreen(s.Capture(), tmuxtest::ParseDump(dump), stage);
    EXPECT_EQ(s.Format("#{cursor_x},#{cursor_y}"), tmuxtest::DumpCursor(dump)) << stage;
    // The viewport's rows are the terminal's scroll region while they scroll.
    if (keys.empty()) {
      EXPECT_EQ(s.Format(kRegion), "10,17");
    }
    s.Keys("x");
    // The fourth key, typed at the last stage, ends the program.
    keys += "x";
  }
  ASSERT_TRUE(s.WaitFor("exit 0")) << s.Text();
  EXPECT_EQ(s.Format(kRegion), "0,24");
  EXPECT_EQ(s.Format("#{alternate_on} #{cursor_flag}"), std::string(GetParam()) == "linux" ? "0 1" : "0 1");
}

INSTANTIATE_TEST_SUITE_P(Terms, TmuxScroll,
                         testing::Values("xterm-256color", "linux", "tmux-256color", "screen-256color"),
                         [](const testing::TestParamInfo<const char*>& p) {
                           std::string name = p.param;
                           // Test names in gtest may not hold a dash: "xterm-256color" becomes
                           // "xterm_256color".
                           for (char& ch : name)
                             if (ch == '-') ch = '_';
                           return name;
                         });

class TmuxScrollRegion : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    if (!tmuxtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  }
};

TEST_P(TmuxScrollRegion, GivenBackOnTheSignal) {
  // SIGQUIT, SIGSEGV and SIGABRT dump core by default; the limit keeps core files from being left
  // behind.
  tmuxtest::Session s("ulimit -c 0; " + tmuxtest::Quote(ScrollDemoPath()), "xterm-256color");
  ASSERT_TRUE(s.ok());
  ASSERT_TRUE(s.WaitFor(kStages[0])) << s.Text();
  ASSERT_EQ(s.Format(kRegion), "10,17");
  int pid = s.ProgramPid();
  // With pid 0, kill would signal the test's own process group.
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, GetParam()), 0);
  ASSERT_TRUE(s.WaitFor("exit ")) << s.Text();
  EXPECT_EQ(s.Format(kRegion), "0,24");
}

INSTANTIATE_TEST_SUITE_P(Signals, TmuxScrollRegion,
                         testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT),
                         [](const testing::TestParamInfo<int>& p) { return std::string(sigabbrev_np(p.param)); });

TEST(TmuxScrollRegionStop, GivenBackWhileStoppedAndSetAgainAfter) {
  if (!tmuxtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  if (RunCommand("command -v bash >/dev/null") != 0) GTEST_SKIP() << "bash is not installed";
  // The sleep is the time in which the region can be read before fg sets it again.
  std::string script = tmuxtest::Quote(ScrollDemoPath()) + "; echo \"stopped $?\"; sleep 0.3; fg";
  tmuxtest::Session s("bash --norc --noprofile -ic " + tmuxtest::Quote(script), "xterm-256color");
  ASSERT_TRUE(s.ok());
  ASSERT_TRUE(s.WaitFor(kStages[0])) << s.Text();
  ASSERT_EQ(s.Format(kRegion), "10,17");
  s.Keys("C-z");
  // 148 is 128 + 20, the shell's status for a program stopped by SIGTSTP.
  ASSERT_TRUE(s.WaitFor("stopped 148")) << s.Text();
  EXPECT_EQ(s.Format(kRegion), "0,24");
  // fg: the screen drawn anew, and the next scrolls work as before.
  ASSERT_TRUE(s.WaitFor(kStages[0])) << s.Text();
  tmuxtest::ExpectSameScreen(s.Capture(), tmuxtest::ParseDump(HeadlessDump("")), "after fg");
  s.Keys("x");
  ASSERT_TRUE(s.WaitFor(kStages[1])) << s.Text();
  tmuxtest::ExpectSameScreen(s.Capture(), tmuxtest::ParseDump(HeadlessDump("x")), "a scroll after fg");
}

}  // namespace
