// The cell encoder: only changed runs, colours in DOS order, bold fallback, cursor, small terminals.
#include "platform/terminal/cell_encoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using pc::term::CellEncoder;
using pc::term::Frame;
using pc::term::TermCaps;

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
    f.cells[size_t((row * pc::kCols + col) * 2)] = uint8_t(ch);
    f.cells[size_t((row * pc::kCols + col) * 2 + 1)] = attr;
    ++col;
  }
}

// An encoder that has drawn the blank screen once; returns the bytes of the next frame.
struct Drawn {
  explicit Drawn(TermCaps caps = {}, Frame first = Blank()) : e(caps) {
    std::string ignored;
    e.Encode(first, ignored);
  }
  std::string Next(const Frame& f) {
    std::string out;
    e.Encode(f, out);
    return out;
  }
  CellEncoder e;
};

TEST(TerminalCellEncoder, FirstFrameClearsAndDrawsEveryCell) {
  CellEncoder e{TermCaps{}};
  std::string out;
  e.Encode(Blank(), out);
  EXPECT_EQ(Shown(out.substr(0, 27)), Shown("\x1b[?25l\x1b[0m\x1b[H\x1b[2J\x1b[0;37;40m"));
  EXPECT_EQ(e.cells_written(), 2000);
  // A blank screen is 25 rows of 80 blanks, joined by CR LF, then the cursor at the top left.
  EXPECT_EQ(out.size(), 27 + 2000 + 24 * 2 + 3 + 6);
}

TEST(TerminalCellEncoder, SameFrameWritesNothing) {
  Drawn d;
  EXPECT_EQ(d.Next(Blank()), "");
}

TEST(TerminalCellEncoder, OnlyTheChangedCellWithHiddenCursor) {
  Drawn d;
  Frame f = Blank();
  Put(f, 5, 10, "X", 0x1E);
  EXPECT_EQ(Shown(d.Next(f)), Shown("\x1b[?25l\x1b[6;11H\x1b[93;44mX\x1b[H\x1b[?25h"));
  EXPECT_EQ(d.e.cells_written(), 1);
}

TEST(TerminalCellEncoder, RunsGapsAndMoves) {
  struct Case { const char* what; int row2, col2; const char* expect; } cases[] = {
      // "abc" at 0,0; "de" two cells on: the two blanks cost less written again than skipped.
      {"short gap", 0, 5, "abc  de\r"},
      {"long gap", 0, 20, "abc\x1b[21Gde\r"},
      {"gap of one", 0, 4, "abc de\r"},
      {"next row start", 1, 0, "abc\r\nde\x1b[H"},
      {"another row", 7, 30, "abc\x1b[8;31Hde\x1b[H"},
      {"just below, to the left", 1, 1, "abc\b\b\nde\x1b[H"},
      {"three rows down", 3, 3, "abc\n\n\nde\x1b[H"},
  };
  for (const Case& c : cases) {
    Drawn d;
    Frame f = Blank();
    Put(f, 0, 0, "abc", 0x07);
    Put(f, c.row2, c.col2, "de", 0x07);
    std::string out = d.Next(f);
    // The cursor is at the top left already, and goes back there after the cells.
    std::string want = std::string("\x1b[?25l") + c.expect + "\x1b[?25h";
    EXPECT_EQ(Shown(out), Shown(want)) << c.what;
  }
}

// The colour change that drawing one cell in attr after a cell in 07h needs.
std::string SgrFor(uint8_t attr, TermCaps caps = {}, bool mono = false) {
  Frame first = Blank();
  first.mono = mono;
  Drawn d(caps, first);
  Frame f = first;
  Put(f, 0, 0, "x", attr);
  std::string out = d.Next(f);
  size_t hide = std::string_view("\x1b[?25l").size();
  return Shown(out.substr(hide, out.find('x', hide) - hide));
}

TEST(TerminalCellEncoder, ColoursInDosOrder) {
  struct Case { uint8_t attr; const char* sgr; } cases[] = {
      {0x01, "\\e[34m"}, {0x02, "\\e[32m"}, {0x03, "\\e[36m"}, {0x04, "\\e[31m"},
      {0x05, "\\e[35m"}, {0x06, "\\e[33m"}, {0x07, ""},        {0x00, "\\e[30m"},
      {0x08, "\\e[90m"}, {0x09, "\\e[94m"}, {0x0C, "\\e[91m"}, {0x0E, "\\e[93m"},
      {0x0F, "\\e[97m"}, {0x17, "\\e[44m"}, {0x47, "\\e[41m"}, {0x1F, "\\e[97;44m"},
      {0x70, "\\e[30;47m"}, {0x87, "\\e[5m"}, {0xCE, "\\e[5;93;41m"},
  };
  for (const Case& c : cases) EXPECT_EQ(SgrFor(c.attr), c.sgr) << int(c.attr);
}

TEST(TerminalCellEncoder, BrightAsBoldOnEightColours) {
  TermCaps eight;
  eight.colors = 8;
  EXPECT_EQ(SgrFor(0x09, eight), "\\e[1;34m");
  EXPECT_EQ(SgrFor(0x1F, eight), "\\e[1;44m");
  // From bold back to a dark colour needs a reset.
  Drawn d(eight);
  Frame f = Blank();
  Put(f, 0, 0, "a", 0x0E);
  Put(f, 0, 1, "b", 0x06);
  EXPECT_EQ(Shown(d.Next(f)), Shown("\x1b[?25l\x1b[1;33ma\x1b[0;33;40mb\r\x1b[?25h"));
}

TEST(TerminalCellEncoder, VgaPaletteAndMonochrome) {
  TermCaps vga;
  vga.vga_rgb = true;
  EXPECT_EQ(SgrFor(0x01, vga), "\\e[38;2;0;0;170m");
  EXPECT_EQ(SgrFor(0x6E, vga), "\\e[38;2;255;255;85;48;2;170;85;0m");
  EXPECT_EQ(SgrFor(0x01, {}, true), "\\e[4m");        // underline
  EXPECT_EQ(SgrFor(0x0F, {}, true), "\\e[97m");       // bright
  EXPECT_EQ(SgrFor(0x70, {}, true), "\\e[30;47m");    // reverse
}

// Without colours (NO_COLOR, or a terminal without them) every highlight stays visible by
// brightness: reverse where the background is lighter, bold for a bright foreground.
TEST(TerminalCellEncoder, WithoutColoursByBrightness) {
  TermCaps none;
  none.colors = 0;
  struct Case { uint8_t attr; bool mono; const char* sgr; } cases[] = {
      {0x70, false, "\\e[0;7m"},    // the menu bar, the pick-list bar: black on light grey
      {0x07, false, ""},             // the bar's highlight: light grey on black
      {0x7F, false, "\\e[0;1m"},    // a hot letter: white on light grey
      {0x30, false, "\\e[0;7m"},    // a form: black on cyan
      {0x03, false, ""},             // its edited field: cyan on black
      {0x3F, false, "\\e[0;1m"},    // white on cyan
      {0x1F, false, "\\e[0;1m"},    // white on blue
      {0x21, false, "\\e[0;7m"},    // blue on green: green is the lighter
      {0x12, false, ""},             // green on blue
      {0x78, false, "\\e[0;1;7m"},  // dark grey on light grey
      {0x9E, false, "\\e[0;1;5m"},  // blinking yellow on blue
      {0xF0, false, "\\e[0;5;7m"},  // blinking black on light grey
      {0x70, true, "\\e[0;7m"},     // monochrome reverse
      {0x01, true, "\\e[0;4m"},     // monochrome underline
      {0x0F, true, "\\e[0;1m"},     // monochrome bright
  };
  for (const Case& c : cases) EXPECT_EQ(SgrFor(c.attr, none, c.mono), c.sgr) << std::hex << int(c.attr);
  // A character in its own background colour is not seen: a blank, as with colours.
  for (uint8_t attr : {uint8_t(0x11), uint8_t(0x77), uint8_t(0x44), uint8_t(0x00)}) {
    Drawn d(none);
    Frame f = Blank();
    Put(f, 0, 0, "ab", attr);
    std::string out = d.Next(f);
    EXPECT_EQ(out.find_first_of("ab"), std::string::npos) << std::hex << int(attr) << ": " << Shown(out);
  }
  Drawn colour;
  Frame f = Blank();
  Put(f, 0, 0, "ab", 0x11);
  EXPECT_NE(colour.Next(f).find("ab"), std::string::npos);
}

TEST(TerminalCellEncoder, CursorShapeAndVisibility) {
  TermCaps caps;
  caps.cursor_block = "<block>";
  caps.cursor_underline = "<underline>";
  Drawn d(caps);
  Frame f = Blank();
  f.cursor_row = 2;
  f.cursor_col = 3;
  f.cursor_block = true;
  EXPECT_EQ(Shown(d.Next(f)), Shown("<block>\x1b[3;4H"));
  f.cursor_visible = false;
  EXPECT_EQ(Shown(d.Next(f)), Shown("\x1b[?25l"));
  f.cursor_visible = true;
  f.cursor_block = false;
  EXPECT_EQ(Shown(d.Next(f)), Shown("<underline>\x1b[?25h"));
}

// The notice stands over the terminal's last row until it is hidden; then the screen's row
// under it is drawn.
TEST(TerminalCellEncoder, SmallTerminalShowsWhatFitsAndSaysSo) {
  CellEncoder e{TermCaps{}};
  e.Resize(20, 60);
  EXPECT_TRUE(e.notice_shown());
  std::string out;
  Frame f = Blank();
  Put(f, 0, 58, "abcd", 0x07);
  Put(f, 19, 0, "under the notice", 0x07);
  e.Encode(f, out);
  EXPECT_EQ(e.cells_written(), 19 * 60);
  EXPECT_EQ(e.shown_rows(), 20);
  EXPECT_NE(out.find("ab"), std::string::npos);
  EXPECT_EQ(out.find("abc"), std::string::npos);
  EXPECT_EQ(out.find("under the notice"), std::string::npos) << Shown(out);
  EXPECT_NE(out.find("\r\n\x1b[30;47mTerminal is 60 x 20, the screen 80 x 25: showing what fits"),
            std::string::npos)
      << Shown(out);
  out.clear();
  e.Encode(f, out);
  EXPECT_EQ(out, "") << Shown(out);  // nothing changed: the notice stays
  e.HideNotice();
  EXPECT_FALSE(e.notice_shown());
  e.Encode(f, out);
  EXPECT_EQ(e.cells_written(), 60);
  EXPECT_NE(out.find("\x1b[20H\x1b[37;40munder the notice"), std::string::npos) << Shown(out);
  EXPECT_EQ(out.find("Terminal is"), std::string::npos) << Shown(out);
  e.Resize(25, 40);
  EXPECT_EQ(e.Notice(), "Terminal is 40 x 25, the screen 80 x 25:");
}

// A terminal taller than the screen but too narrow: the notice stands below the screen, and
// is erased when it goes.
TEST(TerminalCellEncoder, ANoticeBelowTheScreenIsErasedWhenItGoes) {
  TermCaps caps;
  caps.erase_line = "<el>";
  CellEncoder e{caps};
  e.Resize(30, 60);
  std::string out;
  e.Encode(Blank(), out);
  EXPECT_NE(out.find("\x1b[30H\x1b[30;47mTerminal is 60 x 30"), std::string::npos) << Shown(out);
  out.clear();
  e.HideNotice();
  e.Encode(Blank(), out);
  EXPECT_NE(out.find("\x1b[30H\x1b[37;40m<el>"), std::string::npos) << Shown(out);
}

TEST(TerminalCellEncoder, AsciiAndLineGraphicsWithoutUtf8) {
  TermCaps caps;
  caps.utf8 = false;
  Frame f = Blank();
  Put(f, 0, 0, "\xC9\xCD\xBB" "A\xB0\x01", 0x07);
  {
    Drawn d(caps);
    EXPECT_EQ(Shown(d.Next(f)), Shown("\x1b[?25l+-+A.o\r\x1b[?25h"));
  }
  for (char ch : std::string("lqkxa")) caps.acs[uint8_t(ch)] = ch;
  Drawn d(caps);
  EXPECT_EQ(Shown(d.Next(f)), Shown("\x1b[?25l\x1b(0lqk\x1b(BA\x1b(0a\x1b(Bo\r\x1b[?25h"));
}

TEST(TerminalCellEncoder, Utf8Glyphs) {
  Drawn d;
  Frame f = Blank();
  Put(f, 0, 0, "\x01\xB0\xCD\xDB\xFE", 0x07);
  EXPECT_EQ(d.Next(f), "\x1b[?25l☺░═█■\r\x1b[?25h");
}

TEST(TerminalCellEncoder, RowsForExitUpToTheCursorRow) {
  CellEncoder e{TermCaps{}};
  Frame f = Blank();
  Put(f, 0, 0, "one", 0x07);
  Put(f, 1, 0, "two", 0x1F);
  Put(f, 2, 0, "three", 0x07);
  EXPECT_EQ(Shown(e.RowsForExit(f, 1)),
            Shown("\x1b[0;37;40mone\x1b[0m\r\n\x1b[0;97;44mtwo\x1b[0m\r\n"));
}

TEST(TerminalCellEncoder, ZoomedBoxCostsFewBytesPerCell) {
  // A screen of coloured text, then a 40 x 12 box with its shadow: well under 4 bytes a cell.
  Frame text = Blank(0x17);
  for (int r = 0; r < pc::kRows; ++r)
    for (int c = 0; c < pc::kCols; c += 8) Put(text, r, c, "quick fo", uint8_t(0x10 | (r % 15 + 1)));
  Drawn d({}, text);
  Frame box = text;
  for (int r = 6; r < 18; ++r) {
    for (int c = 20; c < 60; ++c) Put(box, r, c, r == 6 || r == 17 ? "\xCD" : c == 20 || c == 59 ? "\xBA" : " ", 0x1F);
    Put(box, r + 1, 60, "", 0);
    for (int c = 60; c < 62; ++c) box.cells[size_t(((r + 1) * pc::kCols + c) * 2 + 1)] = 0x08;
  }
  for (int c = 22; c < 62; ++c) box.cells[size_t((18 * pc::kCols + c) * 2 + 1)] = 0x08;
  std::string out = d.Next(box);
  int cells = d.e.cells_written();
  EXPECT_GT(cells, 480);
  EXPECT_LE(double(out.size()) / cells, 4.0) << out.size() << " bytes for " << cells << " cells";
}

}  // namespace

namespace {

pc::term::NumberCap Form(const char* before, const char* after, const char* between = "", int add = 0) {
  return pc::term::NumberCap{before, between, after, add, true};
}

// Erases in colour, repeats and scrolls where the terminal lists them; plain writing where not.
TEST(TerminalCellEncoder, ErasesRepeatsAndScrollsWhereTheTerminalCan) {
  TermCaps can;
  can.bce = true;
  can.clear = "\x1b[H\x1b[J";
  can.erase_line = "\x1b[K";
  can.erase_cells = Form("\x1b[", "X");
  can.repeat = Form("\x1b[", "b");
  can.scroll_region = Form("\x1b[", "r", ";", 1);
  can.scroll_up = "\n";
  can.scroll_down = "\x1bM";
  TermCaps cannot;
  cannot.clear = can.clear;
  cannot.erase_line = can.erase_line;
  cannot.scroll_region = can.scroll_region;
  cannot.scroll_up = "\n";
  cannot.scroll_down = "\x1bM";
  const std::string blanks_to_end(78, ' ');

  struct Case {
    const char* what;
    bool erasing;
    std::function<std::vector<pc::ScrollEvent>(Frame&)> change;
    std::string expect;
  } cases[] = {
      {"the rest of the row in its colour", true,
       [](Frame& f) { Put(f, 0, 0, "ab" + std::string(78, ' '), 0x1F); return std::vector<pc::ScrollEvent>{}; },
       "\x1b[?25l\x1b[97;44mab\x1b[K\r\x1b[?25h"},
      {"the same without bce", false,
       [](Frame& f) { Put(f, 0, 0, "ab" + std::string(78, ' '), 0x1F); return std::vector<pc::ScrollEvent>{}; },
       "\x1b[?25l\x1b[97;44mab" + blanks_to_end + "\r\x1b[?25h"},
      {"blanks repeated: shorter than an erase and a move", true,
       [](Frame& f) { Put(f, 0, 0, std::string(30, ' '), 0x40); Put(f, 0, 40, "x", 0x4F); return std::vector<pc::ScrollEvent>{}; },
       "\x1b[?25l\x1b[30;41m \x1b[29b\x1b[41G\x1b[97mx\r\x1b[?25h"},
      {"a character repeated", true,
       [](Frame& f) { Put(f, 2, 0, std::string(20, '-'), 0x07); return std::vector<pc::ScrollEvent>{}; },
       "\x1b[?25l\n\n-\x1b[19b\x1b[H\x1b[?25h"},
      {"only a character of one byte", true,
       [](Frame& f) { Put(f, 2, 0, std::string(4, '\xCD'), 0x07); return std::vector<pc::ScrollEvent>{}; },
       "\x1b[?25l\n\n════\x1b[H\x1b[?25h"},
      {"the screen cleared in its colour", true,
       [](Frame& f) { f = Blank(0x1E); Put(f, 24, 79, "z", 0x1E); return std::vector<pc::ScrollEvent>{}; },
       "\x1b[?25l\x1b[44m\x1b[H\x1b[J\x1b[25;80H\x1b[93mz\x1b[H\x1b[?25h"},
  };
  for (const Case& c : cases) {
    Drawn d(c.erasing ? can : cannot);
    Frame f = Blank();
    c.change(f);
    EXPECT_EQ(Shown(d.Next(f)), Shown(c.expect)) << c.what;
  }

  // A viewport of rows 11-18 scrolled up by one: the region set, a line feed at its foot,
  // the new line drawn; the second time the region is set already.
  for (bool erasing : {true, false}) {
    Frame f = Blank();
    for (int r = 10; r < 18; ++r) Put(f, r, 0, std::string(40, char('a' + r)), 0x07);
    Drawn d(erasing ? can : cannot, f);
    for (int i = 0; i < 2; ++i) {
      for (int r = 10; r < 17; ++r) std::copy_n(f.cells.data() + (r + 1) * 160, 160, f.cells.data() + r * 160);
      Put(f, 17, 0, std::string(80, ' '), 0x07);
      Put(f, 17, 0, "new", 0x07);
      std::vector<pc::ScrollEvent> up{{10, 17, 0, 79, 1, 0x07}};
      std::string out;
      d.e.Encode(f, up, out);
      std::string region = i == 0 ? "\x1b[11;18r" : "";
      std::string line = erasing ? "new" : "new" + std::string(77, ' ');
      EXPECT_EQ(Shown(out), Shown("\x1b[?25l" + region + "\x1b[18H\n" + line + "\x1b[H\x1b[?25h")) << erasing << i;
      EXPECT_EQ(d.e.RegionReset(), "\x1b[1;25r");
    }
  }
}

// The cursor stays shown while a frame only types at it; any other change hides it.
TEST(TerminalCellEncoder, TypingAtTheCursorKeepsItShown) {
  Drawn d;
  Frame f = Blank();
  Put(f, 0, 0, "Ann", 0x07);
  f.cursor_col = 3;
  EXPECT_EQ(Shown(d.Next(f)), Shown("Ann"));
  Put(f, 0, 3, "e", 0x07);  // typed, but the cursor stays behind
  EXPECT_EQ(Shown(d.Next(f)), Shown("\x1b[?25le\b\x1b[?25h"));
}

}  // namespace

namespace {

// A frame short enough to reach the terminal whole keeps the cursor shown; a longer one hides it.
TEST(TerminalCellEncoder, AShortFrameKeepsTheCursorShown) {
  TermCaps caps;
  caps.whole_frame_bytes = 100;
  Drawn d(caps);
  Frame f = Blank();
  Put(f, 5, 10, "X", 0x07);
  EXPECT_EQ(Shown(d.Next(f)), Shown("\x1b[6;11HX\x1b[H"));
  Put(f, 6, 0, std::string(80, 'Y'), 0x07);
  Put(f, 7, 0, std::string(80, 'Z'), 0x07);
  EXPECT_EQ(d.Next(f).substr(0, 6), "\x1b[?25l");
}

}  // namespace
