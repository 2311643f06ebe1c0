// windemo as a user meets it in a real terminal (tmux), input sent as a terminal sends it: a
// click's press and release in writes of their own 120 ms apart, the wheel, a paste in one
// burst, reports still coming when the program ends, and a terminal of 24 rows.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "console/runner.h"
#include "support/tmux_session.h"
#include "support/dos_tree.h"
#include "windemo/windemo.h"
#include "windemo/windemo_session.h"

namespace {

using tmuxtest::Quote;
using tmuxtest::Session;

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::string WindemoIn(const DosTree& tree) {
  return "cd " + Quote(tree.root()) + " && env -u PC_KEYS -u PC_SCREEN -u PC_MOUSE PC_DRIVE_C=" + Quote(tree.root()) +
         " " + Quote(WindemoPath());
}

// The cells where the pane's screen differs from want.
int Differences(const tmuxtest::Screen& got, const tmuxtest::Screen& want) {
  int differ = 0;
  for (size_t r = 0; r < want.size(); ++r)
    for (size_t c = 0; c < want[r].size(); ++c) {
      tmuxtest::Cell g = r < got.size() && c < got[r].size() ? got[r][c] : tmuxtest::Cell{};
      differ += !tmuxtest::SameCell(g, want[r][c]);
    }
  return differ;
}

// Waits until the pane shows the screen of the headless dump; then compares them cell by cell.
void ExpectScreenOfDump(Session& s, const std::string& dump, const std::string& what) {
  const tmuxtest::Screen want = tmuxtest::ParseDump(dump);
  for (int i = 0; i < 15 && Differences(s.Capture(), want) != 0; ++i) Pause(200);
  tmuxtest::ExpectSameScreen(s.Capture(), want, what);
}

// One click on the bar is one Enter: the frames screen opens and stays open, and Esc, read
// from the keyboard, closes it again for good.
TEST(WindemoTerminal, OneClickAtTheBarIsOneEnter) {
  if (!tmuxtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  DosTree tree;
  Session s(WindemoIn(tree));
  ASSERT_TRUE(s.ok());
  ASSERT_NO_FATAL_FAILURE(PassTheTitle(s));
  s.Click(0, 10, 1, 120);
  ASSERT_TRUE(s.WaitFor("[ Style 16]")) << s.Text();
  Pause(1000);
  EXPECT_NE(s.Text().find("[ Style 16]"), std::string::npos) << s.Text();
  s.Keys("Escape");
  ASSERT_TRUE(s.WaitGone("[ Style 16]", 3)) << s.Text();
  Pause(1000);
  EXPECT_EQ(s.Text().find("[ Style 16]"), std::string::npos) << s.Text();
  s.Keys("Escape");
  EXPECT_TRUE(s.WaitFor("2 0 0")) << s.Text();
}

// A notch of the wheel is Up or Down, in the SGR form and the old one: in a pull-down, in the
// file picker's list and in the file viewer, the screen is the one the keys give.
TEST(WindemoTerminal, TheWheelIsUpAndDown) {
  if (!tmuxtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  DosTree tree;
  std::string lines;
  for (int i = 1; i <= 40; ++i) lines += "line " + std::to_string(i) + " of the notes\r\n";
  tree.File("NOTES.TXT", lines);
  tree.Dir("SUB");
  const std::string sgr_down = "\x1b[<65;41;11M", sgr_up = "\x1b[<64;41;11M";
  const std::string old_down = std::string("\x1b[M") + char(32 + 65) + char(32 + 41) + char(32 + 11);
  struct Case {
    const char* what;
    std::vector<const char*> keys;  // tmux key names, then what to wait for
    std::vector<std::string> notches;
    std::string script;  // the same by keys, headless
  } cases[] = {
      {"a pull-down, SGR", {"Right Right Down", "Flat         (   0)"}, {sgr_down, sgr_down, sgr_down, sgr_up},
       "x{Wait:100}{Right}{Right}{Down}{Down}{Down}{Down}{Up}"},
      {"a pull-down, the old form", {"Right Right Down", "Flat         (   0)"}, {old_down, old_down},
       "x{Wait:100}{Right}{Right}{Down}{Down}{Down}"},
      {"the file picker", {"d Down Down Enter", "Enter a Text File Name", "Enter", "NOTES   .TXT"}, {sgr_down},
       "x{Wait:100}d{Down}{Down}{Enter}{Enter}{Down}"},
      {"the file viewer", {"d Down Down Enter", "Enter a Text File Name", "notes.txt Enter", "line 1 of the notes"},
       {sgr_down, sgr_down, sgr_down}, "x{Wait:100}d{Down}{Down}{Enter}notes.txt{Enter}{Down}{Down}{Down}"},
  };
  for (const Case& k : cases) {
    RunResult headless = RunInProcess(WindemoProgram(), k.script, {.env = {{"PC_DRIVE_C", tree.root()}}, .args = {}});
    ASSERT_EQ(headless.status, kStatusScriptEnded) << k.what;
    Session s(WindemoIn(tree));
    ASSERT_TRUE(s.ok());
    ASSERT_NO_FATAL_FAILURE(PassTheTitle(s));
    for (size_t i = 0; i + 1 < k.keys.size(); i += 2) {
      s.Keys(k.keys[i]);
      ASSERT_TRUE(s.WaitFor(k.keys[i + 1])) << k.what << "\n" << s.Text();
    }
    Settle();
    for (const std::string& notch : k.notches) {
      s.Bytes(notch);
      Pause(60);
    }
    ExpectScreenOfDump(s, headless.dump, k.what);
  }
}

// 56 characters pasted into the 20 of the file name: the 36 that do not fit beep without
// waiting out their sound, so the name shows at once and Esc right after it is taken at once.
// Headless, where a script types one key at a time, every beep is still counted.
TEST(WindemoTerminal, APasteThatRunsOverTheNameFieldDoesNotHoldTheProgramUp) {
  if (!tmuxtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  const std::string paste = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCD";
  ASSERT_EQ(paste.size(), 56u);
  DosTree tree;
  Session s(WindemoIn(tree));
  ASSERT_TRUE(s.ok());
  ASSERT_NO_FATAL_FAILURE(PassTheTitle(s));
  s.Keys("d Down Down Enter");
  ASSERT_TRUE(s.WaitFor("Enter a Text File Name")) << s.Text();
  Settle();
  s.Paste(paste);
  ASSERT_TRUE(s.WaitFor(paste.substr(0, 20), 2)) << s.Text();
  EXPECT_EQ(s.Text().find(paste.substr(0, 21)), std::string::npos) << s.Text();
  Pause(100);
  s.Keys("Escape");
  EXPECT_TRUE(s.WaitGone("Enter a Text File Name", 2)) << s.Text();

  RunResult headless = RunInProcess(WindemoProgram(), "x{Wait:100}d{Down}{Down}{Enter}" + paste,
                                    {.env = {{"PC_DRIVE_C", tree.root()}}, .args = {}});
  EXPECT_NE(headless.dump.find("\nbeeps 36\n"), std::string::npos) << headless.dump;
}

// Mouse reports that come while the farewell box shows (the program reads no input then) never
// reach the shell, whether the program ends by itself, by a signal that asks it to end, or by
// a crash: the shell's next line holds nothing of them.
TEST(WindemoTerminal, ReportsSentAtTheEndNeverReachTheShell) {
  if (!tmuxtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  struct Case {
    const char* what;
    int signal;  // 0: the program ends by itself
  } cases[] = {{"the end", 0}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGSEGV", SIGSEGV}};
  for (const Case& k : cases) {
    DosTree tree;
    Session s("ulimit -c 0; " + WindemoIn(tree) +
              "; echo \"ended $?\"; IFS= read -r line; echo \"the shell read ${#line} bytes\"");
    ASSERT_TRUE(s.ok());
    ASSERT_NO_FATAL_FAILURE(PassTheTitle(s));
    s.Bytes("\x1b[<35;41;11M");
    Settle();
    s.Keys("Escape");
    ASSERT_TRUE(s.WaitFor("2 0 0")) << k.what << "\n" << s.Text();
    const int pid = s.ProgramPid();
    for (int col = 41; col < 56; ++col) {
      s.Bytes("\x1b[<35;" + std::to_string(col) + ";11M");
      Pause(40);
    }
    if (k.signal != 0) {
      ASSERT_EQ(kill(pid, k.signal), 0) << k.what;
    }
    ASSERT_TRUE(s.WaitFor("ended", 8)) << k.what << "\n" << s.Text();
    s.Keys("Enter");
    EXPECT_TRUE(s.WaitFor("the shell read 0 bytes")) << k.what << "\n" << s.Text();
    EXPECT_EQ(s.Format("#{mouse_any_flag} #{alternate_on}"), "0 0") << k.what;
  }
}

// On 80 x 24 the notice of the small terminal goes after two seconds, and the prompts windemo
// writes on row 25 away from its cursor are seen: the demonstration's key prompt, and the help
// line when it comes back.
TEST(WindemoTerminal, TwentyFourRowsShowTheRowTwentyFivePrompts) {
  if (!tmuxtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  DosTree tree;
  Session s(WindemoIn(tree), "tmux-256color", 24);
  ASSERT_TRUE(s.ok());
  ASSERT_TRUE(s.WaitFor("Terminal is 80 x 24, the screen 80 x 25: showing what fits")) << s.Text();
  ASSERT_TRUE(s.WaitFor("RE200")) << s.Text();
  ASSERT_TRUE(s.WaitGone("showing what fits", 3)) << s.Text();
  s.Keys("x");
  ASSERT_TRUE(s.WaitGone("RE200")) << s.Text();
  Settle();
  s.Keys("Enter");
  ASSERT_TRUE(s.WaitFor("[ Style 16]")) << s.Text();
  ASSERT_TRUE(s.WaitFor("Press any key to continue...")) << s.Text();
  s.Keys("Space");
  ASSERT_TRUE(s.WaitFor("Use arrow keys to change selection - Return to select")) << s.Text();
  EXPECT_EQ(s.Text().find("Style"), std::string::npos) << s.Text();
}

}  // namespace
