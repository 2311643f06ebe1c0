// windemo in a real terminal (tmux): the bar, a pull-down and a demonstration walked with keys,
// then with mouse reports typed into the terminal, and the end through the farewell screen.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/runner.h"
#include "support/dos_tree.h"
#include "support/tmux_session.h"
#include "windemo/windemo_session.h"
#include "windemo/windemo.h"

namespace {

using tmuxtest::Session;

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

TEST(WindemoTmux, KeysAndThenTheMouseWalkTheMenusAndADemonstration) {
  if (!tmuxtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  Session s("env -u PC_KEYS -u PC_SCREEN -u PC_MOUSE " + tmuxtest::Quote(WindemoPath()));
  ASSERT_TRUE(s.ok());
  ASSERT_TRUE(s.WaitFor("RE200")) << s.Text();
  EXPECT_NE(s.Text().find("Mouse present and active."), std::string::npos) << s.Text();

  // Keys: the title key, then Shadows, its pull-down and the Reattribute screen.
  s.Keys("x");
  ASSERT_TRUE(s.WaitGone("RE200")) << s.Text();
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
  ASSERT_TRUE(s.WaitGone("Right Shadow")) << s.Text();
  s.Keys("Escape");
  ASSERT_TRUE(s.WaitGone("Flat         (   0)")) << s.Text();

  // The mouse: three columns right is Right, three rows down is Down, the left button Enter,
  // the right button Esc, each click a press and a release 120 ms later. The first report only
  // tells where the terminal's pointer is.
  s.Bytes("\x1b[<35;41;11M");
  Settle();
  s.Bytes("\x1b[<35;44;11M");
  ASSERT_TRUE(WaitForAttr(s, 1, 52, 0x07)) << s.Text();  // on "Demos"
  s.Bytes("\x1b[<35;44;14M");
  ASSERT_TRUE(s.WaitFor("Pop Windows")) << s.Text();
  Settle();
  s.Click(0, 44, 14);
  ASSERT_TRUE(s.WaitFor("Windows can be popped")) << s.Text();
  ASSERT_TRUE(s.WaitFor("Press any key to continue...", 10)) << s.Text();
  s.Click(2, 44, 14);
  ASSERT_TRUE(s.WaitGone("Windows can be popped")) << s.Text();
  EXPECT_NE(s.Text().find("Pop Windows"), std::string::npos) << s.Text();
  ButtonPause();
  s.Click(2, 44, 14);
  ASSERT_TRUE(s.WaitGone("Pop Windows")) << s.Text();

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
  ASSERT_NO_FATAL_FAILURE(PassTheTitle(s));
  s.Keys("Right Enter");
  ASSERT_TRUE(s.WaitFor("Titles may be placed")) << s.Text();
  s.Keys("Space");
  ASSERT_TRUE(s.WaitGone("Titles may be placed")) << s.Text();
  s.Keys("Escape");
  ASSERT_TRUE(s.WaitFor("exit 0", 8)) << s.Text();
}

// How a terminal without colours shows a cell of the PC's screen: bold for a bright
// foreground, reverse video where the background is lighter (by the grey level of the VGA
// colours), blinking as blinking, a blank where foreground and background are the same.
tmuxtest::Cell WithoutColours(const tmuxtest::Cell& pc) {
  static constexpr int kGrey[16] = {0, 19, 100, 119, 51, 70, 101, 170, 85, 104, 185, 204, 136, 155, 236, 255};
  const int fg = pc.attr & 0x0F, bg = (pc.attr >> 4) & 7;
  tmuxtest::Cell look;
  look.ch = fg == bg ? U' ' : pc.ch;
  look.attr = (fg >= 8 ? 0x0F : 0x07) | (pc.attr & 0x80);
  look.reverse = kGrey[bg] > kGrey[fg];
  return look;
}

// The cells that differ in what they show; a blank shows only whether it is reversed.
int LookDifferences(const tmuxtest::Screen& got, const tmuxtest::Screen& pc, std::string* first) {
  auto blank = [](char32_t ch) { return ch == U' ' || ch == U'\u00A0' || ch == 0; };
  int differ = 0;
  for (size_t r = 0; r < 25 && r < pc.size(); ++r)
    for (size_t c = 0; c < 80 && c < pc[r].size(); ++c) {
      tmuxtest::Cell g = r < got.size() && c < got[r].size() ? got[r][c] : tmuxtest::Cell{};
      tmuxtest::Cell w = WithoutColours(pc[r][c]);
      bool same = g.reverse == w.reverse && (blank(g.ch) && blank(w.ch) ? true : g.ch == w.ch && g.attr == w.attr);
      if (!same && differ++ == 0 && first) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "row %zu col %zu: got U+%X attr %02X%s, want U+%X attr %02X%s", r + 1, c + 1,
                      unsigned(g.ch), g.attr, g.reverse ? " reversed" : "", unsigned(w.ch), w.attr,
                      w.reverse ? " reversed" : "");
        *first = buf;
      }
    }
  return differ;
}

// Whether an SGR sequence of the text sets a colour (the defaults 39 and 49 are no colour).
bool SetsAColour(const std::string& raw) {
  for (size_t at = raw.find("\x1b["); at != std::string::npos; at = raw.find("\x1b[", at + 1)) {
    size_t end = raw.find_first_not_of("0123456789;", at + 2);
    if (end == std::string::npos || raw[end] != 'm') continue;
    std::stringstream ps(raw.substr(at + 2, end - at - 2));
    std::string n;
    while (std::getline(ps, n, ';')) {
      int v = n.empty() ? 0 : std::stoi(n);
      if ((v >= 30 && v <= 48 && v != 39) || (v >= 90 && v <= 107)) return true;
    }
  }
  return false;
}

// NO_COLOR: the menu bar, the pick-list bar and the edited field drawn without colour, cell by
// cell as the rule turns the headless screen's attributes into looks.
TEST(WindemoTmux, WithoutColoursTheBarsAndTheEditedFieldStayVisible) {
  if (!tmuxtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  DosTree tree;
  tree.File("README.TXT", "hello world\r\nsecond line\r\n");
  struct Step { const char* keys; const char* wait_for; };
  // The highlight's attribute and the one around it on the PC's screen: their looks differ.
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::string script;
    int highlight, around;
  } cases[] = {
      {"the menu bar", {{"Right Right", nullptr}}, "x{Wait:100}{Right}{Right}", 0x07, 0x70},
      {"the pick-list bar", {{"d Down Down Enter", "Enter a Text File Name"}, {"readme.txt Enter", "second line"}},
       "x{Wait:100}d{Down}{Down}{Enter}readme.txt{Enter}", 0x70, 0x07},
      {"the edited field", {{"d Up Enter", "[ Payment Calculator ]"}, {"1234", "1234"}},
       "x{Wait:100}d{Up}{Enter}1234", 0x03, 0x30},
  };
  for (const Case& k : cases) {
    RunResult headless = RunInProcess(WindemoProgram(), k.script, {.env = {{"PC_DRIVE_C", tree.root()}}, .args = {}});
    ASSERT_EQ(headless.status, kStatusScriptEnded) << k.what;
    const tmuxtest::Screen pc = tmuxtest::ParseDump(headless.dump);
    Session s("NO_COLOR=1 PC_DRIVE_C=" + tmuxtest::Quote(tree.root()) + " env -u PC_KEYS -u PC_SCREEN -u PC_MOUSE " +
              tmuxtest::Quote(WindemoPath()));
    ASSERT_TRUE(s.ok());
    ASSERT_NO_FATAL_FAILURE(PassTheTitle(s));
    for (const Step& step : k.steps) {
      s.Keys(step.keys);
      if (step.wait_for) {
        ASSERT_TRUE(s.WaitFor(step.wait_for)) << k.what << "\n" << s.Text();
      }
    }
    std::string first;
    int differ = 0;
    for (int i = 0; i < 100 && (differ = LookDifferences(s.CaptureGrid(), pc, &first)) != 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(differ, 0) << k.what << ": " << first;
    const tmuxtest::Screen got = s.CaptureGrid();
    auto look_of = [&](int attr) -> const tmuxtest::Cell* {
      for (size_t r = 0; r < pc.size() && r < got.size(); ++r) {
        for (size_t c = 0; c < pc[r].size() && c < got[r].size(); ++c)
          if (pc[r][c].attr == attr) return &got[r][c];
      }
      return nullptr;
    };
    const tmuxtest::Cell *highlight = look_of(k.highlight), *around = look_of(k.around);
    ASSERT_TRUE(highlight && around) << k.what;
    EXPECT_TRUE(highlight->reverse != around->reverse || highlight->attr != around->attr) << k.what;
    EXPECT_FALSE(SetsAColour(s.Tmux("capture-pane -p -e -N -t t"))) << k.what;
  }
}

}  // namespace
