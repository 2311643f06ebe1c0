// The greeting demonstration: its colour and viewport routines, and whole runs in the headless mode.
#include "greet/greet.h"

#include <gtest/gtest.h>

#include <utility>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "console/keys.h"
#include "console/screen.h"
#include "platform/headless/screen_dump.h"
#include "support/test_support.h"

namespace {

// ---- Screen dump reading ----------------------------------------------------------------------

std::string DumpRow(const std::string& dump, int r) { return LineOf(dump, r); }

int DumpAttr(const std::string& dump, int r, int col) {
  return std::stoi(LineOf(dump, 26 + r).substr(size_t(col - 1) * 2, 2), nullptr, 16);
}

// Blanks come off the end only. Leading blanks stay, since they hold the column a text stands at.
std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Fills a row exactly: 2 blanks, 7 times 11 characters and 1 blank make 80.
const std::string kBanner = [] {
  std::string b = "  ";
  for (int i = 0; i < 7; ++i) b += "PrismBASIC ";
  return b + " ";
}();

// "A formatted" from column 2, " number is " from column 15, the number from column 26.
const std::string kNumberRow = std::string(" A formatted") + "  " + " number is " + "    18754.00";

// Column of the bounce message's i-th line (from 1): 2, 3, ... 65, 64, ... 1, 2, ...
int BounceColumnOf(int i) {
  int col = 1;
  bool up = true;
  for (int k = 0; k < i; ++k) {
    if (col == 65) up = false;
    if (col == 1) up = true;
    col += up ? 1 : -1;
  }
  return col;
}

// The bounce lines visible in the viewport: their columns, top to bottom.
std::vector<int> VisibleBounceColumns(const std::string& dump) {
  std::vector<int> cols;
  // Rows 11 to 18 are the viewport. Rows without the message are skipped, so the number and the
  // prompt do not count as bounce lines.
  for (int r = 11; r <= 18; ++r) {
    std::string row = DumpRow(dump, r);
    size_t at = row.find("Hit any key");
    if (at == std::string::npos) continue;
    int col = int(at) + 1;
    // The message names its own column. The number in the text, the place it stands at and an
    // otherwise empty row must all agree.
    EXPECT_EQ(Trimmed(row), std::string(at, ' ') + "Hit any key " + std::to_string(col)) << "row " << r;
    cols.push_back(col);
  }
  return cols;
}

// The number of lines printed, found from the visible ones near the expected count.
int LinesPrinted(const std::vector<int>& visible, int expected) {
  // How many lines fit into a wait is not exact, so totals up to two away from the expected one
  // are tried, smallest first. The result is -1 when none of them explains the columns.
  for (int total = std::max(1, expected - 2); total <= expected + 2; ++total) {
    // A total below the number of visible lines would ask for lines before the first one.
    bool match = total >= int(visible.size());
    for (size_t k = 0; match && k < visible.size(); ++k)
      match = visible[k] == BounceColumnOf(total - int(visible.size()) + 1 + int(k));
    if (match) return total;
  }
  return -1;
}

// The banner stands on every row outside the viewport, black on light grey.
void ExpectBannerAround(const std::string& dump) {
  for (int r = 1; r <= 25; ++r) {
    if (r >= 11 && r <= 18) continue;
    EXPECT_EQ(DumpRow(dump, r), kBanner) << "row " << r;
    EXPECT_EQ(DumpAttr(dump, r, 1), 0x70) << "row " << r;
    EXPECT_EQ(DumpAttr(dump, r, 40), 0x70) << "row " << r;
  }
}

RunResult RunGreet(const std::string& script) { return RunInProcess(GreetProgram(), script); }

// A headless run that keeps the screen as it stood when the program first paused (the closing
// delay), and every line printed.
struct PauseSnapshot : pc::HeadlessPresenter {
  using HeadlessPresenter::HeadlessPresenter;
  // Stays empty when the run ends before a pause, for instance when the script runs out at the
  // name prompt.
  std::string at_pause;
  std::vector<std::string> printed;
  void Service(pc::Machine& m, pc::Moment moment) override {
    // The dump is taken before the pause is served, and just for the first one, as the program
    // clears the screen afterwards.
    if (moment == pc::Moment::Pause && at_pause.empty()) at_pause = pc::ScreenDump(m);
    HeadlessPresenter::Service(m, moment);
  }
  void Text(std::string_view t) override { line += t; }
  // Moves the collected text into the list and leaves the buffer empty for the next line. Text
  // that never gets a line end stays in the buffer and is not listed.
  void LineEnd() override { printed.push_back(std::exchange(line, "")); }
  std::string line;
};

// Copies of what a run left behind, which outlive its machine and presenter.
struct SnapshotRun {
  std::string at_pause;
  std::vector<std::string> printed;
  int beeps = 0;
  bool ended = false;
};

SnapshotRun RunGreetToPause(const std::string& script) {
  std::ostringstream out;
  pc::Machine m(pc::Settings{}, pc::MakeVirtualClock());
  PauseSnapshot p(pc::ParseKeyScript(script), out);
  m.SetPresenter(&p);
  p.Start(m);
  SnapshotRun run;
  {
    Console c(m);
    try {
      GreetMain(c);
      // Reached when the program returns by itself. A script that runs out throws past it, and
      // ended stays false.
      run.ended = true;
    } catch (const pc::InputExhausted&) {
    }
  }
  run.at_pause = p.at_pause;
  run.printed = p.printed;
  run.beeps = m.beeps();
  // The console is gone by now. The presenter is destroyed before the machine, being declared
  // after it, so the machine must let go of it first.
  m.SetPresenter(nullptr);
  return run;
}

// ---- Routines ---------------------------------------------------------------------------------

TEST(GreetRoutines, ColorAttrAndSplitAttr) {
  struct Case {
    int fg, bg, attr;
  } cases[] = {{7, 0, 0x07}, {0, 7, 0x70}, {15, 1, 0x1F}, {18, 1, 0x92}, {31, 7, 0xFF}, {7, 9, 0x17}};
  // A foreground from 16 up sets the top bit: 18 on 1 is 0x80 + 0x10 + 2 = 0x92. A background
  // keeps its low three bits, so 9 becomes 1 and gives 0x17.
  for (const Case& k : cases) {
    EXPECT_EQ(ColorAttr(k.fg, k.bg), k.attr) << k.fg << "," << k.bg;
    int fg = -1, bg = -1;
    SplitAttr(k.attr, fg, bg);
    // The round trip compares attributes and not colours, because a background of 9 comes back as
    // 1.
    EXPECT_EQ(ColorAttr(fg, bg), k.attr) << k.attr;
  }
  int fg, bg;
  SplitAttr(0x92, fg, bg);
  EXPECT_EQ(fg, 18);
  EXPECT_EQ(bg, 1);
  SplitAttr(0x70, fg, bg);
  EXPECT_EQ(fg, 0);
  EXPECT_EQ(bg, 7);
}

TEST(GreetRoutines, BiosScrollUpTakesOnlyTheTopRowFromOne) {
  Rig r;
  for (int row = 1; row <= 25; ++row) {
    ConLocate(r.c(), row, 1);
    ConPrint(r.c(), "row" + std::to_string(row));
  }
  // The top row counts from 1, while the bottom row and the columns count from 0. Row 11 is lost,
  // rows 12 to 18 move up by one, and row 18 comes in blank with attribute 0x1E.
  BiosScrollUp(r.c(), 11, 17, 0, 79, 0x1E, 1);  // rows 11 to 18 on the screen
  EXPECT_EQ(r.Row(10), "row10");
  EXPECT_EQ(r.Row(11), "row12");
  EXPECT_EQ(r.Row(17), "row18");
  EXPECT_EQ(r.Row(18), "");
  EXPECT_EQ(r.Attr(18, 80), 0x1E);
  EXPECT_EQ(r.Row(19), "row19");
}

TEST(GreetRoutines, WithoutAViewportPrintIsPlainAndTheRestDoesNothing) {
  Rig r;
  GreetState g;
  g.ViewAttr = 0x1E;
  // A top of 0, or a bottom of -1 as at the end of this test, leaves the viewport off.
  ViewRows(r.c(), g, 0, 17);
  EXPECT_EQ(g.ViewActive, 0);
  ConLocate(r.c(), 5, 3);
  ViewNewLine(r.c(), g);
  ViewLocate(r.c(), g, 2, 2);
  EXPECT_EQ(ConCsrLin(r.c()), 5);
  EXPECT_EQ(ConPos(r.c()), 3);
  ViewPrint(r.c(), g, "plain");
  EXPECT_EQ(r.Row(5), "  plain");
  EXPECT_EQ(r.Attr(5, 3), 0x1E);
  EXPECT_EQ(ConCsrLin(r.c()), 6);
  ViewRows(r.c(), g, 11, -1);
  EXPECT_EQ(g.ViewActive, 0);
}

TEST(GreetRoutines, ViewportPrintScrollsAndBeepsAboveTheTop) {
  Rig r;
  ConColor(r.c(), 0, 7);
  ConCls(r.c());
  GreetState g;
  g.ViewAttr = ColorAttr(7, 0);
  ViewRows(r.c(), g, 11, 17);
  EXPECT_EQ(g.ViewActive, -1);
  EXPECT_EQ(r.Attr(10, 1), 0x70);
  EXPECT_EQ(r.Attr(11, 1), 0x07);
  EXPECT_EQ(r.Attr(18, 80), 0x07);
  EXPECT_EQ(r.Attr(19, 1), 0x70);
  // Ten lines on eight rows push the first two out. The cursor rests on row 19, below the
  // viewport, whose colours must not change.
  for (int i = 1; i <= 10; ++i) ViewPrint(r.c(), g, "line " + std::to_string(i));
  EXPECT_EQ(r.Row(11), "line 3");
  EXPECT_EQ(r.Row(18), "line 10");
  EXPECT_EQ(ConCsrLin(r.c()), 19);
  EXPECT_EQ(r.Attr(19, 1), 0x70);

  ViewLocate(r.c(), g, 3, 5);
  // Viewport rows count from 1 at its top: row 3 is 11 + 3 - 1 = 13.
  EXPECT_EQ(ConCsrLin(r.c()), 13);
  EXPECT_EQ(ConPos(r.c()), 5);
  // Still no beep although the screen was cleared before the viewport was set, so setting it moved
  // the cursor away from the rows above.
  EXPECT_EQ(r.m().beeps(), 0);
  ConLocate(r.c(), 4, 1);
  ViewPrint(r.c(), g, "top");  // above the viewport: a beep, and the top row
  EXPECT_EQ(r.m().beeps(), 1);
  EXPECT_EQ(r.Row(11), "tope 3");  // printed over "line 3"
  ViewLocate(r.c(), g, 0, -1);
  EXPECT_EQ(r.m().beeps(), 2);
  EXPECT_EQ(ConCsrLin(r.c()), 11);
  EXPECT_EQ(ConPos(r.c()), 1);

  // A text longer than 79 characters scrolls by two lines at a time.
  ConLocate(r.c(), 20, 1);
  // Kept before printing, since the scroll by two brings this row to row 11.
  std::string row13 = r.Row(13);
  ViewPrint(r.c(), g, std::string(100, 'x'));
  EXPECT_EQ(r.Row(11), row13);
  EXPECT_EQ(r.Row(19), std::string(80, 'x'));
  EXPECT_EQ(r.Row(20), std::string(20, 'x'));
}

// ---- Whole runs -------------------------------------------------------------------------------

TEST(Greet, FirstLinesStandAtColumnsTwoThreeFour) {
  RunResult run = RunGreet("{Wait:3}x");
  EXPECT_EQ(run.status, kStatusScriptEnded);  // it waits at the name prompt
  std::vector<int> cols = VisibleBounceColumns(run.dump);
  ASSERT_GE(cols.size(), 3u);
  EXPECT_EQ(cols[0], 2);
  EXPECT_EQ(cols[1], 3);
  EXPECT_EQ(cols[2], 4);
  // The bounce starts on row 11, so three lines put the number on row 14 and the prompt on row 15.
  const int lines = int(cols.size());
  EXPECT_EQ(Trimmed(DumpRow(run.dump, 11 + lines)), kNumberRow);
  EXPECT_EQ(Trimmed(DumpRow(run.dump, 12 + lines)), " What is your name?");
  ExpectBannerAround(run.dump);
}

TEST(Greet, TheMessageTurnsAtColumn65) {
  RunResult run = RunGreet("{Wait:66}x");
  std::vector<int> cols = VisibleBounceColumns(run.dump);
  ASSERT_EQ(cols.size(), 6u);  // the number and the prompt took two rows of the eight
  int total = LinesPrinted(cols, 66);
  ASSERT_GE(total, 65);
  ASSERT_LE(total, 69);
  // Line i of the run stands at visible position i - (total - 6) - 1.
  auto line_col = [&](int i) { return cols[size_t(i - (total - 6) - 1)]; };
  EXPECT_EQ(line_col(64), 65);
  EXPECT_EQ(line_col(65), 64);
  EXPECT_EQ(BounceColumnOf(64), 65);
  EXPECT_EQ(BounceColumnOf(128), 1);
  EXPECT_EQ(BounceColumnOf(129), 2);
}

TEST(Greet, EveryLineOfALongBounceAndTheScreenAtThePrompt) {
  SnapshotRun run = RunGreetToPause("{Wait:300}x");
  EXPECT_FALSE(run.ended);
  std::vector<int> cols;
  for (const std::string& line : run.printed) {
    // The 79-character text is the last thing printed before its line end (the banner's
    // last rows, printed without a line end, come before the first one).
    if (line.find("Hit any key") == std::string::npos) continue;
    ASSERT_GE(line.size(), 79u);
    const std::string t = line.substr(line.size() - 79);
    size_t at = t.find("Hit any key");
    ASSERT_NE(at, std::string::npos);
    const std::string message = "Hit any key " + std::to_string(at + 1);
    EXPECT_EQ(t.substr(at), message + std::string(79 - at - message.size(), ' '));
    cols.push_back(int(at) + 1);
  }
  // The wait gives about 300 lines but not an exact count. Even 298 cover two full round trips of
  // 128.
  ASSERT_GE(cols.size(), 298u);
  for (size_t i = 0; i < cols.size(); ++i) ASSERT_EQ(cols[i], BounceColumnOf(int(i) + 1)) << "line " << i + 1;

  // A second run, because the snapshot is taken at a pause and this script ends at the prompt
  // without one.
  RunResult at_prompt = RunGreet("{Wait:300}x");
  const std::string& d = at_prompt.dump;
  ExpectBannerAround(d);
  for (int r = 11; r <= 18; ++r) {
    EXPECT_EQ(DumpAttr(d, r, 1), 0x07) << r;
    EXPECT_EQ(DumpAttr(d, r, 80), 0x07) << r;
  }
  EXPECT_EQ(VisibleBounceColumns(d).size(), 6u);
  const std::string number_row = DumpRow(d, 17);
  // Offsets count from 0: columns 2, 15 and 26 are offsets 1, 14 and 25. The number is 12 wide, so
  // the row is blank from offset 37.
  EXPECT_EQ(number_row.substr(1, 11), "A formatted");
  EXPECT_EQ(number_row.substr(14, 11), " number is ");
  EXPECT_EQ(number_row.substr(25, 12), "    18754.00");
  EXPECT_EQ(Trimmed(number_row.substr(37)), "");
  EXPECT_EQ(Trimmed(DumpRow(d, 18)), " What is your name?");
  // The prompt ends at column 19 and one blank follows, which leaves the cursor at column 21.
  EXPECT_EQ(LineOf(d, 52), "cursor 18 21 visible");
  EXPECT_EQ(LineOf(d, 53), "beeps 0");
}

TEST(Greet, HelloAndTheNameThenTheClearedScreen) {
  SnapshotRun run = RunGreetToPause("{Wait:100}xAnn Lee\n");
  EXPECT_TRUE(run.ended);
  EXPECT_EQ(Trimmed(DumpRow(run.at_pause, 18)), " Hello Ann Lee");
  // The line end after the name scrolled the viewport once, taking the prompt from row 18 to 17
  // and the number from 17 to 16.
  EXPECT_EQ(Trimmed(DumpRow(run.at_pause, 17)), " What is your name? Ann Lee");
  EXPECT_EQ(Trimmed(DumpRow(run.at_pause, 16)), kNumberRow);
  EXPECT_EQ(DumpAttr(run.at_pause, 18, 2), 0x07);
  ExpectBannerAround(run.at_pause);
  EXPECT_EQ(run.beeps, 0);

  RunResult whole = RunGreet("{Wait:100}xAnn Lee\n");
  EXPECT_EQ(whole.status, 0);
  for (int r = 1; r <= 25; ++r) {
    EXPECT_EQ(Trimmed(DumpRow(whole.dump, r)), "") << r;
    EXPECT_EQ(DumpAttr(whole.dump, r, 1), 0x07) << r;
  }
  EXPECT_EQ(LineOf(whole.dump, 52), "cursor 1 1 visible");
}

TEST(Greet, AKeyWaitingAtStartShowsNoBounceLine) {
  SnapshotRun run = RunGreetToPause("x\n");
  EXPECT_TRUE(run.ended);
  const std::string& d = run.at_pause;
  EXPECT_TRUE(VisibleBounceColumns(d).empty());
  EXPECT_EQ(Trimmed(DumpRow(d, 11)), kNumberRow);
  EXPECT_EQ(Trimmed(DumpRow(d, 12)), " What is your name?");
  EXPECT_EQ(Trimmed(DumpRow(d, 13)), " Hello");  // an empty name: "Hello " alone
  for (int r = 14; r <= 18; ++r) EXPECT_EQ(Trimmed(DumpRow(d, r)), "") << r;
  ExpectBannerAround(d);
  // The printed lines are searched too, as a message could have been overwritten before the
  // snapshot.
  for (const std::string& t : run.printed) EXPECT_EQ(t.find("Hit any key"), std::string::npos);
}

// Keys on stdin as a process gets them: from `yes`, which always has more, and from a script
// file. Each run ends as the same script run in process does, with its screen.
TEST(Greet, KeysOnStdinFromAPipeOrAFile) {
  const std::string file = testing::TempDir() + "greet_keys.txt";
  std::ofstream(file) << "{Wait:300}x";
  std::string yes_keys;
  for (int i = 0; i < 100; ++i) yes_keys += "y\n";
  struct Case {
    std::string stdin_from, script;
    int status;
  } cases[] = {
      {"yes | ", yes_keys, 0},
      {"", "{Wait:300}x", kStatusScriptEnded},  // < the file
  };
  const std::string dump_file = testing::TempDir() + "greet_screen.txt";
  for (const Case& k : cases) {
    const std::string command = k.stdin_from + "PC_SCREEN=" + dump_file + " " + SUITE_BINARY_DIR + "/greet/greet" +
                                (k.stdin_from.empty() ? " < " + file : "");
    CommandResult r = RunCommandApart(command);
    SCOPED_TRACE(command);
    EXPECT_EQ(r.status, k.status);
    std::ifstream in(dump_file);
    const std::string dump((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(dump, RunGreet(k.script).dump);
  }
  std::remove(file.c_str());
  std::remove(dump_file.c_str());
}

// ---- The real terminal ------------------------------------------------------------------------

// A tmux server of this test's own, on its own socket, with an 80 x 25 window and no status line.
struct TmuxSession {
  std::string socket = "greet-test-" + std::to_string(getpid());
  std::string conf = std::string(::testing::TempDir()) + "/" + socket + ".conf";
  // The own socket and configuration keep a tmux server and settings of the user out of the test.
  std::string Cmd(const std::string& args) const { return "tmux -L " + socket + " -f " + conf + " " + args; }
  // Runs on a failed assertion as well, so no server is left behind. Its complaint is dropped for
  // the case that none is running.
  ~TmuxSession() { RunCommand(Cmd("kill-server") + " 2>/dev/null"); std::remove(conf.c_str()); }
  std::string Screen() const {
    std::string out;
    RunCommand(Cmd("capture-pane -p -t g"), &out);
    return out;
  }
  bool WaitFor(const std::string& text) const {
    // Gives up after 200 looks 50 ms apart, a little over ten seconds.
    for (int i = 0; i < 200; ++i) {
      if (Screen().find(text) != std::string::npos) return true;
      usleep(50000);
    }
    return false;
  }
};

TEST(GreetTerminal, TheRealTerminalShowsWhatTheHeadlessScreenShowsAtTheNamePrompt) {
  if (RunCommand("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  TmuxSession t;
  { std::ofstream(t.conf) << "set -g status off\n"; }
  const std::string bin = std::string(SUITE_BINARY_DIR) + "/greet/greet";
  ASSERT_EQ(RunCommand(t.Cmd("new-session -d -x 80 -y 25 -s g 'env -u PC_KEYS -u PC_SCREEN LANG=C.UTF-8 TERM=xterm-256color " + bin + "'")), 0);
  ASSERT_TRUE(t.WaitFor("Hit any key")) << t.Screen();
  // At least six lines must bounce here: only then do the number and the prompt stand on rows 17
  // and 18, as in the headless run compared below.
  usleep(300000);  // let a few lines bounce
  RunCommand(t.Cmd("send-keys -t g x"));
  ASSERT_TRUE(t.WaitFor("What is your name?")) << t.Screen();
  usleep(100000);
  const std::string real = t.Screen();
  std::string cursor;
  RunCommand(t.Cmd("display-message -p -t g '#{cursor_y} #{cursor_x}'"), &cursor);

  const std::string headless = RunGreet("{Wait:300}x").dump;
  for (int r = 1; r <= 25; ++r) {
    if (r >= 11 && r <= 16) continue;  // the bounce lines depend on how long the real line bounced
    EXPECT_EQ(Trimmed(LineOf(real, r)), Trimmed(DumpRow(headless, r))) << "row " << r;
  }
  std::vector<int> cols = VisibleBounceColumns(real);
  ASSERT_FALSE(cols.empty());
  // Neighbouring lines differ by one column at the turns too, so this holds however long the
  // bounce lasted.
  for (size_t k = 1; k < cols.size(); ++k) EXPECT_EQ(std::abs(cols[k] - cols[k - 1]), 1) << real;
  EXPECT_EQ(cursor, "17 20\n");  // row 18, column 21, 0-based
}

}  // namespace
