// windemo in a real terminal (tmux): the bar, a pull-down and a demonstration walked with keys,
// then with mouse reports typed into the terminal, and the end through the farewell screen.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "console/runner.h"
#include "platform/tmux_session.h"
#include "windemo/windemo.h"

namespace {

using tmuxtest::Session;

std::string WindemoPath() { return std::string(SUITE_BINARY_DIR) + "/windemo/windemo"; }

void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(150)); }

// Waits until the cell (row, col) has the attribute; false after five seconds.
bool WaitForAttr(Session& s, int row, int col, int attr) {
  for (int i = 0; i < 250; ++i) {
    tmuxtest::Screen sc = s.Capture();
    if (sc.size() >= size_t(row) && sc[size_t(row - 1)].size() >= size_t(col) &&
        sc[size_t(row - 1)][size_t(col - 1)].attr == attr)
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

bool WaitGone(Session& s, const std::string& what) {
  for (int i = 0; i < 250; ++i) {
    if (s.Text().find(what) == std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

TEST(WindemoTmux, KeysAndThenTheMouseWalkTheMenusAndADemonstration) {
  if (!tmuxtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  Session s("env -u PC_KEYS -u PC_SCREEN -u PC_MOUSE " + tmuxtest::Quote(WindemoPath()));
  ASSERT_TRUE(s.ok());
  ASSERT_TRUE(s.WaitFor("RE200")) << s.Text();
  EXPECT_NE(s.Text().find("Mouse present and active."), std::string::npos) << s.Text();

  // Keys: the title key, then Shadows, its pull-down and the Reattribute screen.
  s.Keys("x");
  ASSERT_TRUE(WaitGone(s, "RE200")) << s.Text();
  Settle();
  s.Keys("Right Right");
  ASSERT_TRUE(WaitForAttr(s, 1, 37, 0x07)) << s.Text();
  s.Keys("Down");
  ASSERT_TRUE(s.WaitFor("Flat         (   0)")) << s.Text();
  s.Keys("Down Enter");
  ASSERT_TRUE(s.WaitFor("Right Shadow")) << s.Text();
  ASSERT_TRUE(s.WaitFor("Press any key to continue...")) << s.Text();
  RunResult headless = RunInProcess(WindemoProgram(), "x{Wait:100}{Right}{Right}{Down}{Down}{Enter}");
  EXPECT_EQ(headless.status, kStatusScriptEnded);
  tmuxtest::ExpectSameScreen(s.Capture(), tmuxtest::ParseDump(headless.dump), "the Reattribute screen");
  s.Keys("Space");
  ASSERT_TRUE(WaitGone(s, "Right Shadow")) << s.Text();
  s.Keys("Escape");
  ASSERT_TRUE(WaitGone(s, "Flat         (   0)")) << s.Text();

  // The mouse: three columns right is Right, three rows down is Down, the left button Enter,
  // the right button Esc. The first report only tells where the terminal's pointer is.
  s.Bytes("\x1b[<35;41;11M");
  Settle();
  s.Bytes("\x1b[<35;44;11M");
  ASSERT_TRUE(WaitForAttr(s, 1, 52, 0x07)) << s.Text();  // on "Demos"
  s.Bytes("\x1b[<35;44;14M");
  ASSERT_TRUE(s.WaitFor("Pop Windows")) << s.Text();
  Settle();
  s.Bytes("\x1b[<0;44;14M\x1b[<0;44;14m");
  ASSERT_TRUE(s.WaitFor("Windows can be popped")) << s.Text();
  ASSERT_TRUE(s.WaitFor("Press any key to continue...", 10)) << s.Text();
  s.Bytes("\x1b[<2;44;14M\x1b[<2;44;14m");
  ASSERT_TRUE(WaitGone(s, "Windows can be popped")) << s.Text();
  EXPECT_NE(s.Text().find("Pop Windows"), std::string::npos) << s.Text();
  Settle();
  s.Bytes("\x1b[<2;44;14M\x1b[<2;44;14m");
  ASSERT_TRUE(WaitGone(s, "Pop Windows")) << s.Text();

  // Esc on the bar: the farewell screen, then a cleared screen and status 0.
  s.Keys("Escape");
  ASSERT_TRUE(s.WaitFor("2 0 0")) << s.Text();
  ASSERT_TRUE(s.WaitFor("exit 0", 8)) << s.Text();
  EXPECT_EQ(s.Text().find("T X"), std::string::npos) << s.Text();
  EXPECT_EQ(s.Format("#{mouse_any_flag} #{alternate_on} #{cursor_flag}"), "0 0 1");
}

// A terminal smaller than the screen still runs the menus.
TEST(WindemoTmux, ASmallTerminalStillRunsTheMenus) {
  if (!tmuxtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  Session s("env -u PC_KEYS -u PC_SCREEN " + tmuxtest::Quote(WindemoPath()));
  ASSERT_TRUE(s.ok());
  s.Tmux("resize-window -t t -x 60 -y 20");
  ASSERT_TRUE(s.WaitFor("RE200")) << s.Text();
  s.Keys("x");
  ASSERT_TRUE(WaitGone(s, "RE200")) << s.Text();
  Settle();
  s.Keys("Right Enter");
  ASSERT_TRUE(s.WaitFor("Titles may be placed")) << s.Text();
  s.Keys("Space");
  ASSERT_TRUE(WaitGone(s, "Titles may be placed")) << s.Text();
  s.Keys("Escape");
  ASSERT_TRUE(s.WaitFor("exit 0", 8)) << s.Text();
}

}  // namespace
