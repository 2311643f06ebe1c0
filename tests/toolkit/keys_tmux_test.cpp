// GetKey in a real terminal (tmux): clicks, a held button and a drag sent as a terminal sends
// them, each report in a write of its own with real gaps between.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "console/runner.h"
#include "console/screen.h"
#include "support/tmux_session.h"
#include "toolkit/keys.h"
#include "toolkit/windows.h"

namespace {

// Reads keys with GetKey and shows how many of each came, until q.
void GetKeyProbeMain(Console& c) {
  InitWindows(c);
  int enter = 0, esc = 0, up = 0, down = 0, left = 0, right = 0;
  ConLocate(c, 1, 1, 0);
  ConPrint(c, "ready");
  for (;;) {
    std::string typed, extended;
    GetKey(c, typed, extended);
    if (typed[0] == 'q') return;
    enter += typed[0] == kKeyEnter;
    esc += typed[0] == kKeyEsc;
    up += extended[0] == kExtUp;
    down += extended[0] == kExtDown;
    left += extended[0] == kExtLeft;
    right += extended[0] == kExtRight;
    char line[160];
    std::snprintf(line, sizeof line, "enter %d esc %d up %d down %d left %d right %d.", enter, esc, up, down, left,
                  right);
    ConLocate(c, 2, 1, 0);
    ConPrint(c, line);
  }
}

[[maybe_unused]] const bool kRunsAsProbe = [] {
  const char* probe = std::getenv("SUITE_TMUX_PROBE");
  if (!probe || std::string(probe) != "getkey") return false;
  char name[] = "getkeyprobe";
  char* argv[] = {name, nullptr};
  int status = RunMain({"getkeyprobe", ProgramKind::Screen, GetKeyProbeMain}, 1, argv);
  std::fflush(nullptr);
  std::_Exit(status);
}();

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// One press is one key, however long the button is held and wherever it is dragged; a drag is
// the motion of its rows. The counts are looked at again a second later: nothing more came.
TEST(GetKeyTmux, APressIsOneKeyWhateverItsLengthAndADragIsMotion) {
  if (!tmuxtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  using tmuxtest::Session;
  struct Case {
    const char* what;
    std::function<void(Session&)> send;
    const char* counts;
  } cases[] = {
      {"a click, released after 120 ms", [](Session& s) { s.Click(0, 41, 11, 120); },
       "enter 1 esc 0 up 0 down 0 left 0 right 0."},
      {"a right click, released after 120 ms", [](Session& s) { s.Click(2, 41, 11, 120); },
       "enter 0 esc 1 up 0 down 0 left 0 right 0."},
      {"a press held for a second", [](Session& s) { s.Click(0, 41, 11, 1000); },
       "enter 1 esc 0 up 0 down 0 left 0 right 0."},
      {"a drag of six rows down in two steps",
       [](Session& s) {
         s.Bytes(Session::MouseReport(0, 41, 11, true));
         Pause(700);  // past the key reader's pause after a button
         s.Bytes(Session::MouseReport(32, 41, 14, true));
         Pause(300);
         s.Bytes(Session::MouseReport(32, 41, 17, true));
         Pause(300);
         s.Bytes(Session::MouseReport(0, 41, 17, false));
       },
       "enter 1 esc 0 up 0 down 2 left 0 right 0."},
  };
  for (const Case& k : cases) {
    Session s("env -u PC_KEYS -u PC_SCREEN -u PC_MOUSE SUITE_TMUX_PROBE=getkey " +
              tmuxtest::Quote(tmuxtest::SelfPath()));
    ASSERT_TRUE(s.ok());
    ASSERT_TRUE(s.WaitFor("ready")) << s.Text();
    k.send(s);
    EXPECT_TRUE(s.WaitFor(k.counts)) << k.what << "\n" << s.Text();
    Pause(1000);
    EXPECT_NE(s.Text().find(k.counts), std::string::npos) << k.what << "\n" << s.Text();
    // The keyboard is still read.
    s.Keys("q");
    EXPECT_TRUE(s.WaitFor("exit 0")) << k.what << "\n" << s.Text();
  }
}

}  // namespace
