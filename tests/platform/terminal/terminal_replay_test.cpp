// The cell encoder's bytes replayed into a terminal model, frame after frame: the terminal
// shows every frame cell for cell, cursor included, on terminals with and without each way
// of erasing, repeating and scrolling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <unistd.h>

#include <cstdlib>

#include "demo/scrolldemo.h"
#include "greet/greet.h"
#include "platform/terminal/cell_encoder.h"
#include "platform/terminal/terminfo.h"
#include "support/frame_recorder.h"
#include "support/terminal_model.h"

namespace {

using pc::ScrollEvent;
using pc::term::CellEncoder;
using pc::term::Frame;
using pc::term::NumberCap;
using pc::term::TermCaps;

NumberCap Form(const char* before, const char* between, const char* after, int add = 0) {
  return NumberCap{before, between, after, add, true};
}

// What terminfo gives for a terminal that erases in colour and repeats (as xterm-256color),
// for one that does neither (as tmux-256color and screen-256color), and for one with 8
// colours and erases but no repeat (as linux).
TermCaps WithScrolls(TermCaps c) {
  c.scroll_region = Form("\x1b[", ";", "r", 1);
  c.scroll_up = "\n";
  c.scroll_down = "\x1bM";
  c.delete_row = "\x1b[M";
  c.insert_row = "\x1b[L";
  c.delete_rows = Form("\x1b[", "", "M");
  c.insert_rows = Form("\x1b[", "", "L");
  c.clear = "\x1b[H\x1b[J";
  c.erase_line = "\x1b[K";
  return c;
}
TermCaps Erasing() {
  TermCaps c = WithScrolls({});
  c.bce = true;
  c.erase_cells = Form("\x1b[", "", "X");
  c.repeat = Form("\x1b[", "", "b");
  c.scroll_up_n = Form("\x1b[", "", "S");
  c.scroll_down_n = Form("\x1b[", "", "T");
  return c;
}
TermCaps Plain() { return WithScrolls({}); }
TermCaps EightColours() {
  TermCaps c = WithScrolls({});
  c.colors = 8;
  c.bce = true;
  c.erase_cells = Form("\x1b[", "", "X");
  return c;
}

Frame Blank(uint8_t attr = 0x07) {
  Frame f;
  for (int i = 0; i < pc::kRows * pc::kCols; ++i) {
    f.cells[size_t(i * 2)] = ' ';
    f.cells[size_t(i * 2 + 1)] = attr;
  }
  return f;
}

void Put(Frame& f, int row, int col, std::string_view text, uint8_t attr) {
  for (char ch : text) {
    if (col >= pc::kCols) return;
    f.cells[size_t((row * pc::kCols + col) * 2)] = uint8_t(ch);
    f.cells[size_t((row * pc::kCols + col) * 2 + 1)] = attr;
    ++col;
  }
}

// A full screen of coloured text with blanks between the words.
Frame Text() {
  Frame f = Blank(0x17);
  for (int r = 0; r < pc::kRows; ++r)
    for (int c = 0; c + 9 <= pc::kCols; c += 10) Put(f, r, c, "quick fox", uint8_t(0x10 | ((r + c / 10) % 15 + 1)));
  return f;
}

// The BIOS scroll on a frame, as the substitute PC does it.
ScrollEvent Scroll(Frame& f, int top, int bottom, int lines, uint8_t attr, int left = 0, int right = pc::kCols - 1) {
  int n = lines < 0 ? -lines : lines;
  auto cell = [&](int r, int c) { return f.cells.data() + (r * pc::kCols + c) * 2; };
  if (lines > 0)
    for (int r = top; r + n <= bottom; ++r)
      for (int c = left; c <= right; ++c) std::copy_n(cell(r + n, c), 2, cell(r, c));
  else
    for (int r = bottom; r - n >= top; --r)
      for (int c = left; c <= right; ++c) std::copy_n(cell(r - n, c), 2, cell(r, c));
  int first = lines > 0 ? bottom - n + 1 : top;
  for (int r = first; r < first + n; ++r)
    for (int c = left; c <= right; ++c) {
      cell(r, c)[0] = ' ';
      cell(r, c)[1] = attr;
    }
  return {top, bottom, left, right, lines, attr};
}

struct Step {
  Frame frame;
  std::vector<ScrollEvent> scrolls;
};

// Frames of each technique, each after the one before.
std::vector<std::pair<const char*, std::vector<Step>>> Workloads() {
  std::vector<std::pair<const char*, std::vector<Step>>> all;
  {
    std::vector<Step> s;
    Frame f = Text();
    s.push_back({f, {}});
    for (int i = 0; i < 12; ++i) {  // a viewport that scrolls up a line at a time, as greet's
      ScrollEvent e = Scroll(f, 10, 17, 1, 0x07);
      Put(f, 17, i * 5, "Hit any key", 0x07);
      f.cursor_row = 18;
      s.push_back({f, {e}});
    }
    ScrollEvent down = Scroll(f, 3, 9, -2, 0x4E);  // down by two in another colour
    ScrollEvent up = Scroll(f, 0, 24, 3, 0x1F);     // the whole screen
    s.push_back({f, {down, up}});
    ScrollEvent partial = Scroll(f, 5, 15, 1, 0x20, 10, 50);  // not whole rows
    s.push_back({f, {partial}});
    ScrollEvent blanked = Scroll(f, 2, 6, 0, 0x30);  // the whole window blanked
    s.push_back({f, {blanked}});
    all.push_back({"scrolls", s});
  }
  {
    std::vector<Step> s;
    Frame f = Text();
    s.push_back({f, {}});
    Frame cleared = Blank(0x1E);
    cleared.cursor_row = cleared.cursor_col = 0;
    s.push_back({cleared, {}});
    Frame some = cleared;
    Put(some, 3, 5, "text, then blanks to the end in another colour", 0x4F);
    for (int c = 51; c < pc::kCols; ++c) Put(some, 3, c, " ", 0x40);
    Put(some, 7, 0, std::string(60, '\xCD'), 0x1E);
    Put(some, 8, 0, std::string(30, ' '), 0x70);
    Put(some, 9, 10, "a" + std::string(20, ' ') + "b", 0x1E);
    s.push_back({some, {}});
    Frame text_again = Text();
    text_again.cursor_visible = false;
    s.push_back({text_again, {}});
    all.push_back({"erases and repeats", s});
  }
  {
    std::vector<Step> s;
    Frame f = Text();
    s.push_back({f, {}});
    Frame box = f;  // a window over it, then the screen under it back
    for (int r = 6; r < 18; ++r) Put(box, r, 20, "\xBA" + std::string(38, ' ') + "\xBA", 0x1F);
    Put(box, 6, 20, "\xC9" + std::string(38, '\xCD') + "\xBB", 0x1E);
    box.cursor_row = 8;
    box.cursor_col = 23;
    s.push_back({box, {}});
    s.push_back({f, {}});
    // Typing at the cursor.
    Frame typed = f;
    typed.cursor_row = 24;
    typed.cursor_col = 0;
    s.push_back({typed, {}});
    Put(typed, 24, 0, "Ann", 0x07);
    typed.cursor_col = 3;
    s.push_back({typed, {}});
    all.push_back({"windows", s});
  }
  return all;
}

TEST(TerminalReplay, EveryFrameShowsCellForCell) {
  struct Term { const char* name; TermCaps caps; } terms[] = {
      {"erasing", Erasing()}, {"plain", Plain()}, {"eight colours", EightColours()}};
  for (const Term& t : terms) {
    for (const auto& [name, steps] : Workloads()) {
      CellEncoder e(t.caps);
      termmodel::Terminal screen(pc::kRows, pc::kCols, t.caps.bce);
      screen.Feed("\x1b[?7l");  // auto-wrap off, as the presenter starts
      int i = 0;
      for (const Step& s : steps) {
        std::string out;
        e.Encode(s.frame, s.scrolls, out);
        screen.Feed(out);
        EXPECT_EQ(termmodel::Difference(screen, s.frame, t.caps), "") << t.name << ", " << name << ", frame " << i;
        ++i;
      }
    }
  }
}

TEST(TerminalReplay, ScrollsCostLessThanTheRowsTheyMove) {
  for (TermCaps caps : {Erasing(), Plain()}) {
    CellEncoder with(caps), without(caps);
    Frame f = Text();
    std::string out;
    with.Encode(f, out);
    without.Encode(f, out);
    ScrollEvent e = Scroll(f, 10, 17, 1, 0x17);
    std::string scrolled, drawn;
    with.Encode(f, std::vector<ScrollEvent>{e}, scrolled);
    without.Encode(f, drawn);
    EXPECT_LT(scrolled.size() * 3, drawn.size()) << scrolled.size() << " against " << drawn.size();
  }
}

}  // namespace

namespace {

// Whole program runs, the terminal types' own terminfo entries: the scrolling demonstration
// through all its stages, and greet's bounce.
TEST(TerminalReplay, ProgramRunsOnEachTerminalType) {
  auto scrolldemo = RecordFrames([](Console& c, FrameRecorder&, pc::Machine&) { ScrollDemoMain(c); }, 0, "xxxx");
  auto greet = RecordFrames([](Console& c, FrameRecorder&, pc::Machine&) { GreetMain(c); }, 300, "Ann\r");
  ASSERT_GT(scrolldemo.size(), 60u);
  ASSERT_GT(greet.size(), 300u);
  for (const char* term : {"xterm-256color", "tmux-256color", "screen-256color", "linux"}) {
    pc::Settings settings;
    settings.term = term;
    auto info = pc::term::ReadTerminalInfo(STDOUT_FILENO, settings, true);
    if (!info) {
      ADD_FAILURE() << "no terminfo entry for " << term;
      continue;
    }
    for (const auto* run : {&scrolldemo, &greet}) {
      CellEncoder e(info->caps);
      termmodel::Terminal screen(pc::kRows, pc::kCols, info->caps.bce);
      screen.Feed(info->enter);
      for (size_t i = 0; i < run->size(); ++i) {
        std::string out;
        e.Encode((*run)[i].frame, (*run)[i].scrolls, out);
        screen.Feed(out);
        std::string d = termmodel::Difference(screen, (*run)[i].frame, info->caps);
        ASSERT_EQ(d, "") << term << (run == &greet ? ", greet" : ", scrolldemo") << ", frame " << i;
      }
    }
  }
}

}  // namespace

namespace {

// What the terminal types' terminfo entries give: erases in colour and repeats only where listed.
TEST(TerminalReplay, TerminfoFormsOfEachTerminalType) {
  struct Case {
    const char* term;
    bool bce;
    const char* erase5;   // ech with 5, or "" when not listed
    const char* repeat3;  // rep of 3 more, or ""
  } cases[] = {
      {"xterm-256color", true, "\x1b[5X", "\x1b[3b"},
      {"linux", true, "\x1b[5X", ""},
      {"tmux-256color", false, "", ""},
      {"screen-256color", false, "", ""},
  };
  pc::Settings settings;
  for (const Case& c : cases) {
    settings.term = c.term;
    auto info = pc::term::ReadTerminalInfo(STDOUT_FILENO, settings, true);
    ASSERT_TRUE(info) << c.term;
    const TermCaps& caps = info->caps;
    EXPECT_EQ(caps.bce, c.bce) << c.term;
    EXPECT_EQ(caps.erase_cells.present ? caps.erase_cells.With(5) : "", c.erase5) << c.term;
    EXPECT_EQ(caps.repeat.present ? caps.repeat.With(3) : "", c.repeat3) << c.term;
    ASSERT_TRUE(caps.scroll_region.present) << c.term;
    EXPECT_EQ(caps.scroll_region.With(10, 17), "\x1b[11;18r") << c.term;
    EXPECT_EQ(caps.scroll_up, "\n") << c.term;
    EXPECT_EQ(caps.scroll_down, "\x1bM") << c.term;
    EXPECT_EQ(caps.erase_line, "\x1b[K") << c.term;
  }
}

}  // namespace
