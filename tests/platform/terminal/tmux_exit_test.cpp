// End to end in tmux: the terminal given back when the program is killed, stopped and continued.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "support/tmux_session.h"

namespace {

class TmuxExit : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    if (!tmuxtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  }
};

TEST_P(TmuxExit, SignalLeavesNoModesOnAndTheRowsUpToTheCursor) {
  const int sig = GetParam();
  tmuxtest::Session s("ulimit -c 0; " + tmuxtest::Quote(tmuxtest::ScreenDemoPath()));  // no core files
  ASSERT_TRUE(s.ok());
  ASSERT_TRUE(s.WaitFor("Press a key to close it.")) << s.Text();
  ASSERT_EQ(s.Format("#{alternate_on} #{mouse_any_flag} #{keypad_cursor_flag}"), "1 1 1");
  int pid = s.ProgramPid();
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, sig), 0);
  ASSERT_TRUE(s.WaitFor("exit ")) << s.Text();
  std::string text = s.TextWithHistory();
  int status = std::atoi(text.c_str() + text.rfind("exit ") + 5);
  // A sanitizer build reports a SIGSEGV itself and ends otherwise.
  if (sig == SIGSEGV) EXPECT_NE(status, 0);
  else EXPECT_EQ(status, 128 + sig);
  EXPECT_EQ(s.Format("#{alternate_on} #{mouse_any_flag} #{keypad_flag} #{keypad_cursor_flag} #{cursor_flag}"),
            "0 0 0 0 1");
  // The cursor was on row 12, in the box: rows 1-12 stay, the rows below do not.
  EXPECT_NE(text.find("║  A zoomed box with a shadow.         ║"), std::string::npos) << text;
  EXPECT_NE(text.find("║  Press a key to close it.            ║"), std::string::npos) << text;
  EXPECT_EQ(text.find("Row 25 stays put"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Signals, TmuxExit,
                         testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT, SIGUSR1, SIGUSR2,
                                         SIGALRM, SIGPIPE, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ),
                         [](const testing::TestParamInfo<int>& p) { return std::string(sigabbrev_np(p.param)); });

TEST(TmuxStop, CtrlZGivesTheTerminalBackAndFgRedraws) {
  if (!tmuxtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  if (RunCommand("command -v bash >/dev/null") != 0) GTEST_SKIP() << "bash is not installed";
  // A shell with job control, as a user has: Ctrl+Z stops the program, fg brings it back.
  std::string script = tmuxtest::Quote(tmuxtest::ScreenDemoPath()) + "; echo \"stopped $?\"; sleep 0.3; fg";
  tmuxtest::Session s("bash --norc --noprofile -ic " + tmuxtest::Quote(script));
  ASSERT_TRUE(s.ok());
  ASSERT_TRUE(s.WaitFor("Press a key to close it.")) << s.Text();
  s.Keys("C-z");
  ASSERT_TRUE(s.WaitFor("stopped 148")) << s.Text();
  EXPECT_EQ(s.Format("#{alternate_on} #{mouse_any_flag} #{cursor_flag}"), "0 0 1");
  // fg continues it: the whole screen comes back, and the modes with it.
  ASSERT_TRUE(s.WaitFor("Press a key to close it.")) << s.Text();
  EXPECT_EQ(s.Format("#{alternate_on} #{mouse_any_flag}"), "1 1");
  EXPECT_NE(s.Text().find("Line 30: the quick brown fox"), std::string::npos) << s.Text();
  s.Keys("x");
  EXPECT_TRUE(s.WaitFor("Press a key to end.")) << s.Text();
  s.Keys("y");
  EXPECT_TRUE(s.WaitFor("exit 0")) << s.Text();
}

}  // namespace
