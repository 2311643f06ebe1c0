// End to end in tmux: the demonstration program's screen, cell by cell, against its headless dump.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/tmux_session.h"

namespace {

using tmuxtest::Session;

// The headless screen dump after the keys of script.
std::string HeadlessDump(const std::string& script) {
  return tmuxtest::HeadlessDump(tmuxtest::ScreenDemoPath(), script);
}


class TmuxScreen : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!tmuxtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  }
};

TEST_P(TmuxScreen, MatchesTheHeadlessDumpCellByCell) {
  const std::string open_box = HeadlessDump(""), closed_box = HeadlessDump("x");
  ASSERT_NE(open_box.find("A zoomed box"), std::string::npos);

  Session s(tmuxtest::Quote(tmuxtest::ScreenDemoPath()), GetParam());
  ASSERT_TRUE(s.ok());
  ASSERT_TRUE(s.WaitFor("Press a key to close it.")) << s.Text();
  tmuxtest::ExpectSameScreen(s.Capture(), tmuxtest::ParseDump(open_box), "box open");
  EXPECT_EQ(s.Format("#{cursor_x},#{cursor_y} #{cursor_flag}"), tmuxtest::DumpCursor(open_box) + " 1");
  EXPECT_EQ(s.Format("#{alternate_on}"), std::string(GetParam()) == "linux" ? "0" : "1");

  s.Keys("x");
  ASSERT_TRUE(s.WaitFor("Press a key to end.")) << s.Text();
  tmuxtest::ExpectSameScreen(s.Capture(), tmuxtest::ParseDump(closed_box), "box closed");
  EXPECT_EQ(s.Format("#{cursor_x},#{cursor_y}"), tmuxtest::DumpCursor(closed_box));

  // The program ends: every mode off, the cursor shown, its last rows on the normal screen.
  s.Keys("Enter");
  ASSERT_TRUE(s.WaitFor("exit 0")) << s.Text();
  EXPECT_EQ(s.Format("#{alternate_on} #{mouse_any_flag} #{keypad_flag} #{keypad_cursor_flag} #{cursor_flag}"),
            "0 0 0 0 1");
  std::string text = s.Text();
  EXPECT_NE(text.find("Row 25 stays put ☺ ☻ ░▒▓█ ═║"), std::string::npos) << text;
  EXPECT_NE(text.find("Line 30: the quick brown fox"), std::string::npos) << text;
}

// tmux-256color has 16 colours and more; screen has 8, so bright colours come as bold; linux
// has 8 colours and no alternate screen, so the drawing itself stays.
INSTANTIATE_TEST_SUITE_P(Terms, TmuxScreen, testing::Values("tmux-256color", "screen", "linux"));

TEST(TmuxPalette, VgaColoursOnADirectColourTerminal) {
  if (!tmuxtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  for (const char* palette : {"vga", "terminal"}) {
    Session s("COLORTERM=truecolor PC_PALETTE=" + std::string(palette) + " " +
              tmuxtest::Quote(tmuxtest::ScreenDemoPath()));
    ASSERT_TRUE(s.ok());
    ASSERT_TRUE(s.WaitFor("Press a key to close it.")) << s.Text();
    std::string raw = s.Tmux("capture-pane -p -e -t t");
    // The box: bright white on VGA blue; its frame yellow (FFFF55).
    bool vga = std::string(palette) == "vga";
    EXPECT_EQ(raw.find("48;2;0;0;170") != std::string::npos, vga) << palette;
    EXPECT_EQ(raw.find("38;2;255;255;85") != std::string::npos, vga) << palette;
    EXPECT_EQ(raw.find("\x1b[44m") != std::string::npos, !vga) << palette;
  }
}

TEST(TmuxLocale, NotUtf8GetsLineGraphicsAndLookAlikes) {
  if (!tmuxtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  Session s("LC_ALL=C " + tmuxtest::Quote(tmuxtest::ScreenDemoPath()));
  ASSERT_TRUE(s.ok());
  ASSERT_TRUE(s.WaitFor("Press a key to close it.")) << s.Text();
  std::string text = s.Text();
  // Double lines are drawn with the terminal's single line graphics (tmux keeps the DEC
  // characters and marks the cells as graphics); the rest is ASCII.
  EXPECT_NE(s.Tmux("capture-pane -p -e -t t").find("\x0elqqqqqqqqqq"), std::string::npos);
  EXPECT_NE(text.find("x  A zoomed box with a shadow.         x"), std::string::npos) << text;
  EXPECT_NE(text.find("Row 25 stays put o o aaa0 qx"), std::string::npos) << text;
  EXPECT_EQ(text.find("═"), std::string::npos) << text;
}

TEST(TmuxResize, SmallerShowsWhatFitsAndLargerRedrawsAll) {
  if (!tmuxtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  const tmuxtest::Screen want = tmuxtest::ParseDump(HeadlessDump(""));
  Session s(tmuxtest::Quote(tmuxtest::ScreenDemoPath()));
  ASSERT_TRUE(s.ok());
  ASSERT_TRUE(s.WaitFor("Press a key to close it.")) << s.Text();
  s.Tmux("resize-window -t t -x 60 -y 20");
  ASSERT_TRUE(s.WaitFor("Terminal is 60 x 20, the screen 80 x 25: showing what fits")) << s.Text();
  tmuxtest::Screen small = s.CaptureGrid();
  ASSERT_EQ(small.size(), 20u);
  for (size_t r = 0; r < 19; ++r)
    for (size_t c = 0; c < 60; ++c) {
      ASSERT_TRUE(tmuxtest::SameCell(small[r][c], want[r][c]))
          << "row " << r + 1 << " col " << c + 1 << ": U+" << std::hex << uint32_t(small[r][c].ch) << " attr "
          << small[r][c].attr << ", want U+" << uint32_t(want[r][c].ch) << " attr " << want[r][c].attr;
    }
  s.Tmux("resize-window -t t -x 80 -y 25");
  for (int i = 0; i < 100 && s.Text().find("showing what fits") != std::string::npos; ++i) usleep(20000);
  tmuxtest::ExpectSameScreen(s.CaptureGrid(), want, "after the resize");
}

// On a terminal of 24 rows the rows shown follow the cursor: the prompt on row 25 is seen. The
// notice of the small size stands on the terminal's last row for two seconds; then the screen's
// row under it is drawn.
TEST(TmuxResize, TwentyFourRowsShowTheRowOfTheCursor) {
  if (!tmuxtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  const tmuxtest::Screen want = tmuxtest::ParseDump(HeadlessDump("x"));
  Session s(tmuxtest::Quote(tmuxtest::ScreenDemoPath()));
  ASSERT_TRUE(s.ok());
  ASSERT_TRUE(s.WaitFor("Press a key to close it.")) << s.Text();
  s.Tmux("resize-window -t t -x 80 -y 24");
  ASSERT_TRUE(s.WaitFor("Terminal is 80 x 24, the screen 80 x 25: showing what fits")) << s.Text();
  s.Keys("x");
  ASSERT_TRUE(s.WaitFor("Press a key to end.")) << s.Text();
  ASSERT_TRUE(s.WaitGone("Terminal is 80 x 24", 3)) << s.Text();
  tmuxtest::Screen shown = s.CaptureGrid();  // the pane itself: a client would make it 25 rows again
  ASSERT_EQ(shown.size(), 24u);
  // The screen's rows 2-25 (the pane's own capture knows the colours of written cells only).
  for (size_t r = 0; r < 24; ++r)
    for (size_t c = 0; c < 80; ++c) ASSERT_EQ(shown[r][c].ch, want[r + 1][c].ch) << "row " << r + 1 << " col " << c + 1;
  EXPECT_EQ(s.Format("#{cursor_y}"), "23");
  s.Keys("y");
  EXPECT_TRUE(s.WaitFor("exit 0")) << s.Text();
}

TEST(TmuxInput, MouseReportsAndRepliesTypeNoKeys) {
  if (!tmuxtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  Session s(tmuxtest::Quote(tmuxtest::ScreenDemoPath()));
  ASSERT_TRUE(s.ok());
  ASSERT_TRUE(s.WaitFor("Press a key to close it."));
  // Neither a mouse report nor a terminal's reply is a key: the box stays open.
  s.Bytes("\x1b[<0;10;5M\x1b[<0;10;5m\x1b[M !!\x1b[M#!!\x1b[?62;22c\x1b[12;40R\x1b]11;rgb:0/0/0\x07\x1b[99~");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_NE(s.Text().find("Press a key to close it."), std::string::npos);
  // An escape sequence that is a key still is one.
  s.Bytes("\x1b[1;5D");
  EXPECT_TRUE(s.WaitFor("Press a key to end.")) << s.Text();
}

}  // namespace

namespace {

// Keys typed at a terminal while the screen goes elsewhere: the program says where its keys come
// from and takes each line as it is typed, not only after Ctrl-D.
TEST(TmuxKeysFromTheTerminal, AScriptTypedAtTheTerminalIsTakenAsItIsTyped) {
  if (!tmuxtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  const std::string out = testing::TempDir() + "typed-screen-" + std::to_string(getpid());
  tmuxtest::Session s(tmuxtest::Quote(tmuxtest::ScreenDemoPath()) + " > " + tmuxtest::Quote(out));
  ASSERT_TRUE(s.ok());
  ASSERT_TRUE(s.WaitFor("screendemo: reading keys from the terminal; end with Ctrl-D")) << s.Text();
  s.Keys("x");
  s.Keys("Enter");
  s.Keys("y");
  s.Keys("Enter");
  ASSERT_TRUE(s.WaitFor("exit 0")) << s.Text();
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("Row 25 stays put"), std::string::npos) << text.str();
  std::remove(out.c_str());
}

// A terminal type that cannot draw the screen is named, with how to set it, and the program ends
// with status 2 instead of running headless on no keys.
TEST(TmuxNoTerminal, ATerminalTypeThatCannotDrawSaysSoWithStatus2) {
  if (!tmuxtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  struct Case { const char* env; const char* said; } cases[] = {
      {"TERM=dumb", "screendemo: the terminal type TERM=dumb cannot draw the screen; set TERM"},
      {"TERM=no-such-terminal", "screendemo: the terminal type TERM=no-such-terminal cannot draw"},
      {"-u TERM", "screendemo: TERM is not set"},
  };
  for (const auto& k : cases) {
    tmuxtest::Session s(std::string("env ") + k.env + " " + tmuxtest::Quote(tmuxtest::ScreenDemoPath()));
    ASSERT_TRUE(s.ok());
    ASSERT_TRUE(s.WaitFor("exit ")) << s.Text();
    std::string text = s.Text();
    // The pane is 80 columns wide: the message wraps, so it is read without line ends.
    std::string joined;
    for (char ch : text)
      if (ch != '\n') joined += ch;
    EXPECT_NE(joined.find(k.said), std::string::npos) << text;
    EXPECT_NE(joined.find("TERM=xterm-256color"), std::string::npos) << text;
    EXPECT_NE(text.find("exit 2"), std::string::npos) << text;
  }
}

}  // namespace
