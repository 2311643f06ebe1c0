// End to end in tmux: mouse reports typed into the terminal reach the program's mouse driver.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/keys.h"
#include "console/machine_access.h"
#include "console/runner.h"
#include "console/screen.h"
#include "support/tmux_session.h"

namespace {

// Resets the mouse driver, then shows what it reports until q is typed.
void MouseProbeMain(Console& c) {
  ConRegSet(c, reg::kAX, 0);
  ConInterrupt(c, 0x33);
  const bool present = ConRegGet(c, reg::kAX) != 0;
  ConLocate(c, 1, 1);
  ConPrint(c, present ? "mouse present" : "no mouse");
  std::string shown;
  int presses = 0, last_buttons = 0;
  for (;;) {
    if (ConInkey(c) == "q") return;
    if (!present) continue;
    ConRegSet(c, reg::kAX, 3);
    ConInterrupt(c, 0x33);
    int buttons = ConRegGet(c, reg::kBX);
    if ((buttons & 1) && !(last_buttons & 1)) ++presses;
    last_buttons = buttons;
    char line[80];
    std::snprintf(line, sizeof line, "buttons %d row %d col %d presses %d  ", buttons,
                  ConRegGet(c, reg::kDX) / 8, ConRegGet(c, reg::kCX) / 8, presses);
    if (line != shown) {
      ConLocate(c, 2, 1);
      ConPrint(c, line);
      shown = line;
    }
  }
}

// Started with SUITE_TMUX_PROBE=mouse, this test executable is the probe program instead.
[[maybe_unused]] const bool kRunsAsProbe = [] {
  const char* probe = std::getenv("SUITE_TMUX_PROBE");
  if (!probe || std::string(probe) != "mouse") return false;
  char name[] = "mouseprobe";
  char* argv[] = {name, nullptr};
  int status = RunMain({"mouseprobe", ProgramKind::Screen, MouseProbeMain}, 1, argv);
  std::fflush(nullptr);
  std::_Exit(status);
}();

TEST(TmuxMouse, ReportsMoveThePointerAndHoldTheButtons) {
  if (!tmuxtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  tmuxtest::Session s("SUITE_TMUX_PROBE=mouse " + tmuxtest::Quote(tmuxtest::SelfPath()));
  ASSERT_TRUE(s.ok());
  ASSERT_TRUE(s.WaitFor("buttons 0 row 12 col 40 presses 0")) << s.Text();
  EXPECT_NE(s.Text().find("mouse present"), std::string::npos);
  // The driver is in use: motion without a button is reported too (mode 1003), in SGR form.
  EXPECT_EQ(s.Format("#{mouse_all_flag} #{mouse_sgr_flag}"), "1 1");

  // SGR: a press anchors the terminal's pointer; a drag of three cells moves the driver's.
  s.Bytes("\x1b[<0;41;11M");
  EXPECT_TRUE(s.WaitFor("buttons 1 row 12 col 40 presses 1")) << s.Text();
  s.Bytes("\x1b[<32;44;11M");
  EXPECT_TRUE(s.WaitFor("buttons 1 row 12 col 43 presses 1")) << s.Text();
  s.Bytes("\x1b[<0;44;11m");
  EXPECT_TRUE(s.WaitFor("buttons 0 row 12 col 43 presses 1")) << s.Text();

  // The old form: a drag to column 45, row 13, then a release of any button.
  s.Bytes("\x1b[M\x40\x4D\x2D");
  EXPECT_TRUE(s.WaitFor("buttons 0 row 14 col 44 presses 1")) << s.Text();
  s.Bytes("\x1b[M\x20\x4D\x2D");
  EXPECT_TRUE(s.WaitFor("buttons 1 row 14 col 44 presses 2")) << s.Text();
  s.Bytes("\x1b[M\x23\x4D\x2D");
  EXPECT_TRUE(s.WaitFor("buttons 0 row 14 col 44 presses 2")) << s.Text();

  // Motion with no button, and a click whose release comes with its press: still seen once.
  s.Bytes("\x1b[<35;47;13M");
  EXPECT_TRUE(s.WaitFor("buttons 0 row 14 col 46 presses 2")) << s.Text();
  s.Bytes("\x1b[<0;47;13M\x1b[<0;47;13m");
  EXPECT_TRUE(s.WaitFor("buttons 0 row 14 col 46 presses 3")) << s.Text();
  s.Bytes("\x1b[<2;47;13M");
  EXPECT_TRUE(s.WaitFor("buttons 2 row 14 col 46")) << s.Text();
  s.Bytes("\x1b[<2;47;13m");
  EXPECT_TRUE(s.WaitFor("buttons 0 row 14 col 46")) << s.Text();

  s.Keys("q");
  ASSERT_TRUE(s.WaitFor("exit 0")) << s.Text();
  EXPECT_EQ(s.Format("#{mouse_any_flag} #{mouse_all_flag} #{alternate_on} #{cursor_flag}"), "0 0 0 1");
}

// Mouse reports go on when the program resets the driver: in a program that never does, a drag
// still selects text and the wheel still scrolls.
TEST(TmuxMouse, ReportsStayOffUntilTheProgramResetsTheDriver) {
  if (!tmuxtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  tmuxtest::Session keys("SUITE_TMUX_PROBE=keys " + tmuxtest::Quote(tmuxtest::SelfPath()));
  ASSERT_TRUE(keys.ok());
  ASSERT_TRUE(keys.WaitFor("ready")) << keys.Text();
  EXPECT_EQ(keys.Format("#{mouse_any_flag} #{mouse_all_flag} #{alternate_on}"), "0 0 1");
  tmuxtest::Session mouse("SUITE_TMUX_PROBE=mouse " + tmuxtest::Quote(tmuxtest::SelfPath()));
  ASSERT_TRUE(mouse.ok());
  ASSERT_TRUE(mouse.WaitFor("mouse present")) << mouse.Text();
  EXPECT_EQ(mouse.Format("#{mouse_any_flag} #{mouse_all_flag}"), "1 1");
}

TEST(TmuxMouse, OffMeansNoDriverAndNoReports) {
  if (!tmuxtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  tmuxtest::Session s("PC_MOUSE=off SUITE_TMUX_PROBE=mouse " + tmuxtest::Quote(tmuxtest::SelfPath()));
  ASSERT_TRUE(s.ok());
  ASSERT_TRUE(s.WaitFor("no mouse")) << s.Text();
  EXPECT_EQ(s.Format("#{mouse_any_flag}"), "0");
  s.Keys("q");
  EXPECT_TRUE(s.WaitFor("exit 0")) << s.Text();
}

}  // namespace
