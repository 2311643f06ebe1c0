// windemo end to end in the headless mode: the title screen, the bar, the demonstrations, the
// pull-downs and their linkage, and the farewell.
#include "windemo/windemo.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/machine.h"
#include "platform/headless/screen_dump.h"
#include "support/tmux_session.h"
#include "support/test_support.h"
#include "toolkit/state.h"

namespace {

using tmuxtest::Cell;
using tmuxtest::Screen;

// ---- Runs -------------------------------------------------------------------------------------

// A headless run that keeps the screen each time a key is handed to the program (so the screen
// the program showed while it asked for that key), and every distinct screen of its pauses.
struct Recorder : pc::HeadlessPresenter {
  using HeadlessPresenter::HeadlessPresenter;
  std::vector<std::string> at_key, at_pause;
  void Service(pc::Machine& m, pc::Moment moment) override {
    if (moment == pc::Moment::Pause) {
      std::string d = pc::ScreenDump(m);
      if (at_pause.empty() || at_pause.back() != d) at_pause.push_back(d);
    }
    const bool was_empty = m.KeyBuffer().empty();
    HeadlessPresenter::Service(m, moment);
    if (was_empty && !m.KeyBuffer().empty()) at_key.push_back(pc::ScreenDump(m));
  }
};

struct WindemoRun {
  int status = 0;  // 0: the program ended by itself; 3: the key script was used up
  std::vector<std::string> at_key, at_pause;
  std::string last;
  int zoom_delay = 0;
  int current_window = -1;
  bool color_buffer_untouched = false;  // B800h kept its start bytes
  Screen Key(size_t i) const { return i < at_key.size() ? tmuxtest::ParseDump(at_key[i]) : Screen{}; }
  Screen LastKey() const { return Key(at_key.size() - 1); }
};

WindemoRun RunWindemo(const std::string& script, const std::map<std::string, std::string>& env = {}) {
  std::ostringstream out;
  pc::Settings settings = pc::Settings::Read([&](const char* name) -> const char* {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  });
  pc::Machine m(settings, pc::MakeVirtualClock());
  Recorder p(pc::ParseKeyScript(script), out);
  m.SetPresenter(&p);
  p.Start(m);
  const uint8_t* color = m.memory().At(pc::Linear(0xB800, 0));
  const std::string color_at_start(reinterpret_cast<const char*>(color), 4000);
  WindemoRun run;
  {
    Console c(m);
    try {
      WindemoMain(c);
    } catch (const pc::InputExhausted&) {
      run.status = kStatusScriptEnded;
    }
    run.zoom_delay = Toolkit(c).ZoomDelay;
    run.current_window = Toolkit(c).CurrentWindow;
  }
  run.at_key = p.at_key;
  run.at_pause = p.at_pause;
  run.last = pc::ScreenDump(m);
  run.color_buffer_untouched = std::string(reinterpret_cast<const char*>(color), 4000) == color_at_start;
  m.SetPresenter(nullptr);
  return run;
}

// The title key, then a pause long enough that the next key reaches the menu bar.
const std::string kToBar = "x{Wait:100}";

// ---- Screens ----------------------------------------------------------------------------------

std::string Utf8(char32_t ch) {
  std::string s;
  if (ch < 0x80) {
    s += char(ch);
  } else if (ch < 0x800) {
    s += char(0xC0 | (ch >> 6));
    s += char(0x80 | (ch & 0x3F));
  } else {
    s += char(0xE0 | (ch >> 12));
    s += char(0x80 | ((ch >> 6) & 0x3F));
    s += char(0x80 | (ch & 0x3F));
  }
  return s;
}

// n cells of row r from column col (1-based) as UTF-8.
std::string Text(const Screen& s, int r, int col, int n) {
  std::string t;
  for (int k = 0; k < n; ++k) t += Utf8(s.at(size_t(r - 1)).at(size_t(col - 1 + k)).ch);
  return t;
}
int AttrAt(const Screen& s, int r, int col) { return s.at(size_t(r - 1)).at(size_t(col - 1)).attr; }
// The first column of the n cells from col whose attribute is not attr, 0 when all are.
int OtherAttr(const Screen& s, int r, int col, int n, int attr) {
  for (int k = 0; k < n; ++k)
    if (AttrAt(s, r, col + k) != attr) return col + k;
  return 0;
}

std::string Spaces(int n) { return std::string(size_t(n), ' '); }
std::string Repeat(const std::string& s, int n) {
  std::string t;
  for (int i = 0; i < n; ++i) t += s;
  return t;
}

// A model of the screen, painted the way the window manager paints.
const char32_t* const kFrames[17] = {
    U"      ", U"┌┐└┘│─", U"╔╗╚╝║═", U"╒╕╘╛│═", U"╓╖╙╜║─", U"██████", U"░░░░░░", U"▒▒▒▒▒▒", U"▓▓▓▓▓▓",
    U"┬┬└┘│─", U"╦╦╚╝║═", U"╤╤╘╛│═", U"╥╥╙╜║─", U"├┤└┘│─", U"╠╣╚╝║═", U"╞╡╘╛│═", U"╟╢╙╜║─",
};
const char32_t kShadowChars[5] = {0, U'█', U'░', U'▒', U'▓'};

void Put(Screen& s, int r, int col, char32_t ch, int attr) { s.at(size_t(r - 1)).at(size_t(col - 1)) = Cell{ch, attr}; }
void PutText(Screen& s, int r, int col, const std::string& ascii, int attr) {
  for (size_t k = 0; k < ascii.size(); ++k) Put(s, r, col + int(k), char32_t(uint8_t(ascii[k])), attr);
}

void ModelWindow(Screen& s, int top, int left, int height, int width, int iattr, int fattr, int style,
                 int sattr, int kind) {
  const char32_t* f = kFrames[style];
  const int bottom = top + height - 1, right = left + width - 1;
  for (int r = top; r <= bottom; ++r) {
    for (int col = left; col <= right; ++col) {
      const bool edge_r = r == top || r == bottom, edge_c = col == left || col == right;
      char32_t ch = U' ';
      if (edge_r && edge_c) ch = f[(r == bottom ? 2 : 0) + (col == right ? 1 : 0)];
      else if (edge_c) ch = f[4];
      else if (edge_r) ch = f[5];
      Put(s, r, col, ch, edge_r || edge_c ? fattr : iattr);
    }
  }
  if (kind < 1 || kind > 10) return;
  auto shade = [&](int r, int col) {
    Cell& cell = s.at(size_t(r - 1)).at(size_t(col - 1));
    cell.attr = sattr;
    if (kind > 2) cell.ch = kShadowChars[(kind - 1) / 2];
  };
  if (kind % 2) {
    for (int r = top + 1; r <= bottom + 1; ++r) shade(r, left - 2), shade(r, left - 1);
    for (int col = left; col <= right - 2; ++col) shade(bottom + 1, col);
  } else {
    for (int r = top + 1; r <= bottom; ++r) shade(r, right + 1), shade(r, right + 2);
    for (int col = left + 2; col <= right + 2; ++col) shade(bottom + 1, col);
  }
}

// Centred in a window as the window manager centres: left + width / 2 - length / 2.
void ModelCentred(Screen& s, int top, int left, int width, int row, const std::string& text, int attr) {
  PutText(s, top + row, left + width / 2 - int(text.size()) / 2, text, attr);
}

const std::string kHelpText = "Use arrow keys to change selection - Return to select";
const std::string kPressKey = "             Press any key to continue...            ";

void ModelPressAnyKey(Screen& s) { PutText(s, 25, 14, kPressKey, 0x3F); }

// ---- Title screen -----------------------------------------------------------------------------

TEST(WindemoTitle, TheTitleBoxOverTheBlueBox) {
  WindemoRun run = RunWindemo(kToBar + "{Esc}");
  ASSERT_GE(run.at_key.size(), 1u);
  const Screen t = run.Key(0);
  EXPECT_EQ(Text(t, 1, 1, 80), Spaces(80));
  EXPECT_EQ(OtherAttr(t, 1, 1, 80, 0x70), 0);
  EXPECT_EQ(Text(t, 2, 1, 80), "┌" + Repeat("─", 78) + "┐");
  EXPECT_EQ(Text(t, 24, 1, 80), "└" + Repeat("─", 78) + "┘");
  EXPECT_EQ(Text(t, 4, 1, 80), "│" + Spaces(78) + "│");
  EXPECT_EQ(OtherAttr(t, 4, 1, 80, 0x17), 0);
  EXPECT_EQ(Text(t, 25, 1, 80), Spaces(80));
  EXPECT_EQ(OtherAttr(t, 25, 1, 80, 0x70), 0);

  EXPECT_EQ(Text(t, 5, 1, 80), "│" + Spaces(18) + "╔" + Repeat("═", 38) + "╗" + Spaces(20) + "│");
  EXPECT_EQ(Text(t, 15, 20, 40), "╚" + Repeat("═", 38) + "╝");
  EXPECT_EQ(OtherAttr(t, 5, 20, 40, 0x71), 0);
  EXPECT_EQ(Text(t, 7, 20, 40), "║" + Spaces(17) + "RE200" + Spaces(16) + "║");
  EXPECT_EQ(OtherAttr(t, 7, 21, 38, 0x70), 0);
  EXPECT_EQ(AttrAt(t, 7, 20), 0x71);
  EXPECT_EQ(Text(t, 8, 26, 28), "VGA monitor in video mode  3");
  EXPECT_EQ(Text(t, 9, 32, 16), "No mouse present");
  for (int r = 10; r <= 12; ++r) {
    const std::string line = Text(t, r, 21, 38);
    EXPECT_NE(line, Spaces(38)) << "author notice line " << r;
    EXPECT_EQ(line.front(), ' ') << r;
    EXPECT_EQ(line.back(), ' ') << r;
  }
  for (int r = 13; r <= 14; ++r) EXPECT_EQ(Text(t, r, 21, 38), Spaces(38)) << r;
}

TEST(WindemoTitle, AdapterAndMouseLines) {
  struct Case {
    std::map<std::string, std::string> env;
    std::string adapter, mouse;
  } cases[] = {
      {{}, "VGA monitor in video mode  3", "No mouse present"},
      {{{"PC_ADAPTER", "mono"}}, "MONO monitor in video mode  7", "No mouse present"},
      {{{"PC_ADAPTER", "ega"}}, "EGA monitor in video mode  3", "No mouse present"},
      {{{"PC_ADAPTER", "mcga"}}, "MCGA monitor in video mode  3", "No mouse present"},
      {{{"PC_ADAPTER", "cga"}, {"PC_MOUSE", "on"}}, "CGA monitor in video mode  3", "Mouse present and active."},
  };
  for (const Case& k : cases) {
    WindemoRun run = RunWindemo(kToBar + "{Esc}", k.env);
    ASSERT_GE(run.at_key.size(), 1u) << k.adapter;
    const Screen t = run.Key(0);
    const int a = int(k.adapter.size()), n = int(k.mouse.size());
    EXPECT_EQ(Text(t, 8, 40 - a / 2, a), k.adapter);
    EXPECT_EQ(Text(t, 8, 21, 38), Spaces(19 - a / 2) + k.adapter + Spaces(19 - a + a / 2)) << k.adapter;
    EXPECT_EQ(Text(t, 9, 21, 38), Spaces(19 - n / 2) + k.mouse + Spaces(19 - n + n / 2)) << k.adapter;
    EXPECT_EQ(run.status, 0) << k.adapter;
  }
}

TEST(WindemoTitle, MonoDrawsInTheMonochromeBuffer) {
  WindemoRun run = RunWindemo(kToBar + "{Esc}", {{"PC_ADAPTER", "mono"}});
  ASSERT_GE(run.at_key.size(), 2u);
  EXPECT_TRUE(run.color_buffer_untouched);
  const Screen bar = run.Key(1);  // the dump reads the buffer of the video mode: B000h in mode 7
  EXPECT_EQ(Text(bar, 1, 9, 6), "Frames");
  EXPECT_EQ(Text(bar, 25, 14, 53), kHelpText);
  EXPECT_EQ(AttrAt(bar, 25, 14), 0x30);
}

// The key that ends the title box, and a second one right behind it, never reach the menu; the
// box stays three seconds when no key comes.
TEST(WindemoTitle, TheTitleKeyNeverReachesTheMenu) {
  struct Case {
    std::string script;
    int status;
  } cases[] = {
      {"q", kStatusScriptEnded},             // "q" ended the title, not the program
      {"xq", kStatusScriptEnded},            // the second read took "q" too
      {"x{Wait:100}q", 0},                   // "q" at the bar: Quit
      {"{Wait:2900}q", kStatusScriptEnded},  // still the title box
      {"{Wait:3200}q", 0},                   // the title box has gone by itself
  };
  for (const Case& k : cases) {
    WindemoRun run = RunWindemo(k.script);
    EXPECT_EQ(run.status, k.status) << k.script;
    if (k.status == kStatusScriptEnded) {
      const Screen s = tmuxtest::ParseDump(run.last);
      EXPECT_EQ(Text(s, 1, 9, 6), "Frames") << k.script;
      EXPECT_EQ(AttrAt(s, 1, 9), 0x07) << k.script;
      EXPECT_EQ(Text(s, 5, 1, 80), "│" + Spaces(78) + "│") << k.script;  // the title box is gone
      EXPECT_EQ(run.current_window, 1) << k.script;
    }
  }
}

// ---- Menu bar ---------------------------------------------------------------------------------

TEST(WindemoBar, ItemsHotLettersHighlightAndHelpLine) {
  WindemoRun run = RunWindemo(kToBar + "{Esc}");
  ASSERT_GE(run.at_key.size(), 2u);
  const Screen b = run.Key(1);
  const std::string row1 = Spaces(8) + "Frames" + Spaces(8) + "Titles" + Spaces(8) + "Shadows" + Spaces(8) +
                           "Demos" + Spaces(8) + "Quit" + Spaces(12);
  EXPECT_EQ(Text(b, 1, 1, 80), row1);
  for (int col = 1; col <= 80; ++col) {
    int want = 0x70;
    if (col >= 9 && col <= 14) want = 0x07;  // the highlight on "Frames", its hot letter too
    if (col == 23 || col == 37 || col == 52 || col == 65) want = 0x7F;
    EXPECT_EQ(AttrAt(b, 1, col), want) << "column " << col;
  }
  EXPECT_EQ(Text(b, 25, 1, 80), Spaces(13) + kHelpText + Spaces(14));
  EXPECT_EQ(OtherAttr(b, 25, 1, 80, 0x30), 0);
  EXPECT_EQ(Text(b, 2, 1, 80), "┌" + Repeat("─", 78) + "┐");
  for (int r = 3; r <= 23; ++r) {
    EXPECT_EQ(Text(b, r, 1, 80), "│" + Spaces(78) + "│") << r;
    EXPECT_EQ(OtherAttr(b, r, 1, 80, 0x17), 0) << r;
  }
  EXPECT_EQ(LineOf(run.at_key[1], 52), "cursor 2 2 visible");
}

// How the program ends: always through the farewell screen, then a cleared screen, status 0.
TEST(WindemoBar, EveryWayOutEndsThroughTheFarewell) {
  const std::string scripts[] = {
      kToBar + "{Esc}",              // Esc on the bar
      kToBar + "q",                  // the hot letter of "Quit"
      kToBar + "{End}{Enter}",       // Enter on "Quit"
      kToBar + "{Left}{Down}",       // Down on "Quit": it owns a pull-down
      kToBar + "d{Right}",           // Right in the Demos pull-down arrives on "Quit"
      kToBar + "s{Right}{Right}",    // from Shadows to Demos to Quit
  };
  for (const std::string& script : scripts) {
    WindemoRun run = RunWindemo(script);
    EXPECT_EQ(run.status, 0) << script;
    EXPECT_EQ(run.current_window, 0) << script;
    ASSERT_FALSE(run.at_pause.empty()) << script;
    const Screen f = tmuxtest::ParseDump(run.at_pause.back());
    EXPECT_EQ(Text(f, 9, 16, 52), "╔" + Repeat("═", 50) + "╗") << script;
    EXPECT_EQ(Text(f, 12, 17, 50), Spaces(23) + " T X " + Spaces(22)) << script;
    EXPECT_EQ(Text(f, 13, 17, 50), Spaces(23) + "2 0 0" + Spaces(22)) << script;
    EXPECT_EQ(AttrAt(f, 12, 40), 0x70);
    EXPECT_EQ(AttrAt(f, 9, 16), 0x71);
    EXPECT_EQ(Text(f, 1, 1, 80), Spaces(80)) << script;  // the screen found at the start, cleared
    EXPECT_EQ(AttrAt(f, 1, 1), 0x07);
    EXPECT_EQ(Text(f, 25, 1, 80), Spaces(80)) << script;
    const Screen end = tmuxtest::ParseDump(run.last);
    for (int r = 1; r <= 25; ++r) {
      EXPECT_EQ(Text(end, r, 1, 80), Spaces(80)) << script << " row " << r;
      EXPECT_EQ(OtherAttr(end, r, 1, 80, 0x07), 0) << script << " row " << r;
    }
    EXPECT_EQ(LineOf(run.last, 52), "cursor 1 1 visible") << script;
  }
}

TEST(WindemoBar, ThroughTheRunnerEscAndQuitExitWithStatusZero) {
  for (const std::string& script : {kToBar + "{Esc}", kToBar + "{Left}{Down}"}) {
    RunResult r = RunInProcess(WindemoProgram(), script);
    EXPECT_EQ(r.status, 0) << script;
    EXPECT_EQ(LineOf(r.dump, 1), Spaces(80)) << script;
    EXPECT_EQ(LineOf(r.dump, 52), "cursor 1 1 visible") << script;
  }
}

TEST(WindemoBar, DownOnFramesOrTitlesDoesNothing) {
  WindemoRun run = RunWindemo(kToBar + "{Down}{Right}{Down}{Left}{Esc}");
  ASSERT_EQ(run.at_key.size(), 6u);
  EXPECT_EQ(run.at_key[1], run.at_key[2]);  // Down on "Frames"
  EXPECT_EQ(run.at_key[3], run.at_key[4]) << "Down on Titles";
  EXPECT_EQ(run.at_key[1], run.at_key[5]);
  EXPECT_EQ(AttrAt(run.Key(3), 1, 23), 0x07);
}

// Keys the menus do not know change nothing, on the bar and in a pull-down.
TEST(WindemoBar, UnknownKeysAreIgnored) {
  for (const std::string& menu : {std::string(""), std::string("s"), std::string("d")}) {
    WindemoRun run = RunWindemo(kToBar + menu + "{F5}x{Tab}{PgDn}{Ins}{Alt+X}1{Esc}");
    const size_t first = menu.empty() ? 1 : 2;
    ASSERT_EQ(run.at_key.size(), first + 8) << menu;
    for (size_t i = first + 1; i < run.at_key.size(); ++i) EXPECT_EQ(run.at_key[i], run.at_key[first]) << menu << " key " << i;
    EXPECT_EQ(run.status, menu.empty() ? 0 : kStatusScriptEnded) << menu;
  }
}

// ---- Demonstrations ---------------------------------------------------------------------------

TEST(WindemoFrames, EveryWindowWhereItsTableSaysAndAllGoneAfter) {
  struct Win {
    int top, left, bg;
  } wins[17] = {{5, 15, 2},  {5, 34, 5},  {5, 53, 3},  {8, 5, 4},   {8, 24, 3},  {8, 43, 6},
                {8, 62, 5},  {11, 15, 2}, {11, 34, 7}, {11, 53, 4}, {14, 5, 7},  {14, 24, 6},
                {14, 43, 5}, {14, 62, 2}, {17, 15, 3}, {17, 34, 2}, {17, 53, 7}};
  WindemoRun run = RunWindemo(kToBar + "{Enter} {Esc}");
  ASSERT_EQ(run.at_key.size(), 4u);
  Screen model = run.Key(1);
  for (int style = 0; style <= 16; ++style) {
    const Win& w = wins[style];
    ModelWindow(model, w.top, w.left, 6, 15, w.bg * 16 + 15, w.bg * 16 + 15, style, style ? 0x08 : 0x00, 1);
    char title[16];
    std::snprintf(title, sizeof title, "[ Style %-2d]", style);
    PutText(model, w.top, w.left + 2, title, w.bg * 16 + 14);
  }
  ModelPressAnyKey(model);
  tmuxtest::ExpectSameScreen(run.Key(2), model, "frames");
  EXPECT_EQ(Text(run.Key(2), 17, 55, 11), "[ Style 16]");
  EXPECT_EQ(run.at_key[1], run.at_key[3]);  // byte for byte, the cursor too
}

TEST(WindemoTitles, SixTitlesInTheirPlacesAndColours) {
  WindemoRun run = RunWindemo(kToBar + "{Right}{Enter} {Esc}");
  ASSERT_EQ(run.at_key.size(), 5u);
  Screen model = run.Key(2);
  ModelWindow(model, 8, 8, 10, 68, 0x5F, 0x5F, 2, 0x00, 1);
  ModelCentred(model, 8, 8, 68, 3, "Titles may be placed in any of six different locations", 0x5F);
  ModelCentred(model, 8, 8, 68, 4, "and in any color attribute!", 0x5F);
  const int rows[7] = {0, 8, 8, 8, 17, 17, 17}, cols[7] = {0, 10, 35, 59, 10, 35, 59};
  for (int i = 1; i <= 6; ++i) PutText(model, rows[i], cols[i], "[ LOCATION  " + std::to_string(i) + " ]", 0x50 + i + 9);
  ModelPressAnyKey(model);
  tmuxtest::ExpectSameScreen(run.Key(3), model, "titles");
  EXPECT_EQ(run.at_key[2], run.at_key[4]);
}

// Pop windows, and zoomed ones, which end as the same picture with a fifth window.
TEST(WindemoPopZoom, TheWindowsOfBothAndTheLastingZoomDelay) {
  WindemoRun pop = RunWindemo(kToBar + "d{Enter} {Esc}{Esc}");
  ASSERT_EQ(pop.at_key.size(), 6u);
  Screen model = pop.Key(2);
  ModelWindow(model, 8, 8, 10, 65, 0x5F, 0x5F, 2, 0x00, 1);
  ModelCentred(model, 8, 8, 65, 3, "Windows can be popped", 0x5F);
  ModelCentred(model, 8, 8, 65, 4, "onto the screen.", 0x5F);
  ModelWindow(model, 5, 5, 10, 50, 0x20, 0x2E, 2, 0x08, 1);
  ModelWindow(model, 13, 15, 10, 60, 0x31, 0x3F, 3, 0x08, 1);
  ModelWindow(model, 7, 33, 10, 45, 0x5E, 0x5E, 1, 0x08, 1);
  ModelPressAnyKey(model);
  tmuxtest::ExpectSameScreen(pop.Key(3), model, "pop");
  EXPECT_EQ(pop.at_key[2], pop.at_key[4]);
  EXPECT_EQ(pop.zoom_delay, 500);
  EXPECT_EQ(pop.status, 0);

  WindemoRun zoom = RunWindemo(kToBar + "d{Down}{Enter} {Esc}{Esc}");
  ASSERT_EQ(zoom.at_key.size(), 7u);
  model = zoom.Key(3);
  ModelWindow(model, 8, 8, 10, 65, 0x5F, 0x5F, 2, 0x00, 1);
  ModelCentred(model, 8, 8, 65, 3, "Windows can be zoomed", 0x5F);
  ModelCentred(model, 8, 8, 65, 4, "onto the screen.", 0x5F);
  ModelWindow(model, 5, 5, 10, 50, 0x20, 0x2E, 2, 0x08, 1);
  ModelWindow(model, 13, 15, 10, 60, 0x31, 0x3F, 3, 0x08, 1);
  ModelWindow(model, 7, 33, 10, 45, 0x5E, 0x5E, 1, 0x08, 1);
  ModelWindow(model, 7, 20, 12, 40, 0x4F, 0x4E, 2, 0x08, 1);
  ModelCentred(model, 7, 20, 40, 5, "HOW ABOUT THAT !!!", 0x4F);
  ModelPressAnyKey(model);
  tmuxtest::ExpectSameScreen(zoom.Key(4), model, "zoom");
  EXPECT_EQ(zoom.at_key[3], zoom.at_key[5]);
  EXPECT_EQ(zoom.zoom_delay, 30000);
  // The last window grew in steps that each were shown: its top edge on rows 11 to 8 first.
  std::set<int> growing_tops;
  for (const std::string& d : zoom.at_pause) {
    const Screen s = tmuxtest::ParseDump(d);
    for (int r = 8; r <= 12; ++r)
      for (int col = 21; col <= 39; ++col)
        if (Text(s, r, col, 1) == "╔" && AttrAt(s, r, col) == 0x4E) growing_tops.insert(r);
  }
  EXPECT_EQ(growing_tops, (std::set<int>{8, 9, 10, 11}));
  EXPECT_EQ(zoom.status, 0);
}

// A screen dump without its cursor line.
std::string WithoutCursor(const std::string& dump) {
  size_t at = dump.find("\ncursor ");
  if (at == std::string::npos) return dump;
  size_t end = dump.find('\n', at + 1);
  return dump.substr(0, at) + (end == std::string::npos ? "" : dump.substr(end));
}

// The screen a demonstration returns to is byte for byte the one it started from. The payment
// form's fields hide the cursor when they end, and closing a window leaves its visibility as
// it is, so only there the cursor is left out of the comparison.
TEST(WindemoDemos, EachReturnsToTheScreenItStartedFrom) {
  struct Case {
    std::string name, script;
    size_t before, after;
    bool cursor = true;
  } cases[] = {
      {"frames", kToBar + "{Enter} {Esc}", 1, 3},
      {"titles", kToBar + "{Right}{Enter} {Esc}", 2, 4},
      {"flat", kToBar + "s{Enter} {Esc}{Esc}", 2, 4},
      {"reattribute", kToBar + "s{Down}{Enter} {Esc}{Esc}", 3, 5},
      {"medium hatch", kToBar + "s{Down}{Down}{Down}{Enter} {Esc}{Esc}", 5, 7},
      {"solid", kToBar + "s{Up}{Up}{Enter}{Home}{Down}{Down}{Enter} {Esc}{Esc}", 8, 10},
      {"heavy hatch", kToBar + "s{Up}{Up}{Enter}{Up}{Enter} {Esc}{Esc}", 6, 8},
      {"shadows pull-down", kToBar + "{Right}{Right}{Down}{Esc}{Esc}", 3, 5},
      {"pop", kToBar + "d{Enter} {Esc}{Esc}", 2, 4},
      {"zoom", kToBar + "d{Down}{Enter} {Esc}{Esc}", 3, 5},
      {"demos pull-down", kToBar + "{Right}{Right}{Right}{Down}{Esc}{Esc}", 4, 6},
      {"file viewer", kToBar + "d{Down}{Down}{Enter}{Esc}{Esc}{Esc}", 4, 6, false},
      {"dos page", kToBar + "d{Up}{Up}{Enter}  {Esc}{Esc}", 4, 7},
      {"payment form", kToBar + "d{Up}{Enter}{Esc}{Esc}{Esc}", 3, 5, false},
  };
  for (const Case& k : cases) {
    WindemoRun run = RunWindemo(k.script);
    ASSERT_GT(run.at_key.size(), k.after) << k.name;
    if (k.cursor) {
      EXPECT_EQ(run.at_key[k.before], run.at_key[k.after]) << k.name;
    } else {
      EXPECT_EQ(WithoutCursor(run.at_key[k.before]), WithoutCursor(run.at_key[k.after])) << k.name;
    }
    EXPECT_NE(run.at_key[k.after - 1], run.at_key[k.after]) << k.name << ": the demonstration showed something";
    EXPECT_EQ(run.status, 0) << k.name;
  }
}

TEST(WindemoShadows, ASolidScreenWithItsLabels) {
  WindemoRun run = RunWindemo(kToBar + "s{Up}{Up}{Enter}{Home}{Down}{Down}{Enter} {Esc}{Esc}");
  ASSERT_EQ(run.at_key.size(), 12u);
  Screen model = run.Key(8);
  ModelWindow(model, 10, 4, 7, 74, 0x5F, 0x5F, 2, 0x00, 0);
  ModelCentred(model, 10, 4, 74, 0, " SOLID ", 0x5F);
  ModelWindow(model, 11, 8, 10, 30, 0x3F, 0x30, 2, 0x00, 3);
  ModelCentred(model, 11, 8, 30, 7, "Left Shadow", 0x3F);
  ModelWindow(model, 11, 43, 10, 30, 0x7F, 0x71, 2, 0x00, 4);
  ModelCentred(model, 11, 43, 30, 7, "Right Shadow", 0x7F);
  ModelPressAnyKey(model);
  tmuxtest::ExpectSameScreen(run.Key(9), model, "solid");
  // Between the two windows the screen paused with the left one alone.
  bool left_alone = false;
  for (const std::string& d : run.at_pause) {
    const Screen s = tmuxtest::ParseDump(d);
    left_alone |= Text(s, 18, 18, 11) == "Left Shadow" && Text(s, 11, 43, 1) != "╔";
  }
  EXPECT_TRUE(left_alone);
}

// The item the Shadows pull-down highlights: its row is painted in 07h across the interior.
int ShadowHighlight(const Screen& s) {
  int found = 0;
  for (int i = 1; i <= 8; ++i)
    if (OtherAttr(s, 2 + i, 33, 21, 0x07) == 0) found = found ? -1 : i;
  return found;
}

TEST(WindemoShadows, DisabledItemsAreSkippedUntilActivated) {
  struct Case {
    std::string keys;
    int highlighted;
  } cases[] = {
      {"", 1},
      {"{Down}", 2},
      {"{Down}{Down}", 4},  // past "Solid"
      {"{Down}{Down}{Up}", 2},
      {"{Up}", 8},  // wraps
      {"{Down}{Down}{Down}{Down}", 7},  // past "Heavy Hatch"
      {"{End}{Up}{Up}{Up}", 4},
      {"{Up}{Up}{Enter}{Home}{Down}{Down}", 3},  // after "Activate Items 3,6 "
      {"{Up}{Up}{Enter}{Up}", 6},
      {"{Up}{Up}{Enter}{Down}{Enter}{Home}{Down}{Down}", 4},  // after "Deact. Items   3,6 "
      {"{Down}{Left}{Right}", 1},  // back from the bar: the first enabled item again
      {"{Up}{Up}{Enter}{Esc}s{Down}{Down}", 3},  // kept for the next visit
  };
  for (const Case& k : cases) {
    WindemoRun run = RunWindemo(kToBar + "s" + k.keys + "{Esc}");
    ASSERT_FALSE(run.at_key.empty()) << k.keys;
    const Screen s = run.LastKey();
    EXPECT_EQ(ShadowHighlight(s), k.highlighted) << k.keys;
    EXPECT_EQ(run.status, kStatusScriptEnded) << k.keys;
  }
  // Disabled items are drawn black on black, enabled ones with their hot letter.
  const Screen before = RunWindemo(kToBar + "s{Esc}").LastKey();
  EXPECT_EQ(Text(before, 2, 32, 23), "┌" + Repeat("─", 21) + "┐");
  EXPECT_EQ(Text(before, 5, 34, 19), "Solid        (3, 4)");
  EXPECT_EQ(OtherAttr(before, 5, 34, 19, 0x00), 0);
  EXPECT_EQ(OtherAttr(before, 8, 34, 19, 0x00), 0);
  EXPECT_EQ(AttrAt(before, 4, 34), 0x7F);
  EXPECT_EQ(AttrAt(before, 4, 35), 0x70);
  const Screen after = RunWindemo(kToBar + "s{Up}{Up}{Enter}{Esc}").LastKey();
  EXPECT_EQ(AttrAt(after, 5, 34), 0x7F);
  EXPECT_EQ(OtherAttr(after, 5, 35, 18, 0x70), 0);
  EXPECT_EQ(Text(after, 8, 34, 19), "Heavy Hatch  (9,10)");
}

TEST(WindemoLinkage, RightInTheShadowsPullDownOpensTheDemosPullDown) {
  WindemoRun run = RunWindemo(kToBar + "s{Down}{Right}{Esc}");
  ASSERT_EQ(run.at_key.size(), 5u);
  const Screen s = run.LastKey();
  const Screen bar = run.Key(1);
  // The Shadows pull-down is gone: its rows are the blue box again.
  for (int r = 2; r <= 12; ++r) EXPECT_EQ(Text(s, r, 30, 14), Text(bar, r, 30, 14)) << r;
  EXPECT_EQ(Text(s, 2, 46, 22), "┌" + Repeat("─", 20) + "┐");
  EXPECT_EQ(Text(s, 3, 48, 18), "Pop Windows       ");
  EXPECT_EQ(OtherAttr(s, 3, 47, 20, 0x07), 0);  // on its first item
  EXPECT_EQ(OtherAttr(s, 1, 52, 5, 0x07), 0);   // the bar on "Demos"
  EXPECT_EQ(AttrAt(s, 1, 37), 0x7F);
  EXPECT_EQ(run.status, kStatusScriptEnded);
}

// The hot letter "f" of "File / List Window" and "Field Input" opens the payment form: see
// payment_test.cpp. The file viewer and the DOS page have their own tests (file_viewer_test.cpp,
// dos_page_test.cpp); here each is reached from the pull-down.
TEST(WindemoLinkage, TheFileAndDosItemsOpenTheirScreens) {
  struct Case {
    std::string keys, text;
    int row, col;
  } cases[] = {
      {"{Down}{Down}{Enter}{Esc}", "Enter a Text File Name to Display", 12, 24},
      {"{Up}{Up}{Enter}{Esc}{Esc}", "      in VE201.  For a better understanding of how to use the", 6, 1},
  };
  for (const Case& k : cases) {
    WindemoRun run = RunWindemo(kToBar + "d" + k.keys + "{Esc}{Esc}");
    EXPECT_EQ(run.status, 0) << k.keys;
    ASSERT_GE(run.at_key.size(), 6u) << k.keys;
    const Screen s = run.Key(5);
    const int n = int(k.text.size());
    EXPECT_EQ(Text(s, k.row, k.col, n), k.text) << k.keys;
  }
}

// The mouse moves the highlight: more than one column sideways is Left or Right, more than one
// row down is Down; the left button is Enter, the right one Esc.
TEST(WindemoMouse, TheMouseWalksTheBarAndAPullDown) {
  WindemoRun run = RunWindemo(kToBar + "{Mouse:0,2}{Wait:10}{Mouse:0,2}{Wait:10}{Mouse:2,0}{Wait:10}{MouseLeft}{Wait:10}"
                                "{MouseRight}{Wait:500}{MouseRight}{Wait:500}{Esc}");
  EXPECT_EQ(run.status, 0);
  bool flat = false, title_says_mouse = false;
  for (const std::string& d : run.at_pause) {
    const Screen s = tmuxtest::ParseDump(d);
    flat |= Text(s, 10, 38, 6) == " FLAT " && Text(s, 25, 14, 53) == kPressKey;
  }
  title_says_mouse = Text(run.Key(0), 9, 28, 25) == "Mouse present and active.";
  EXPECT_TRUE(flat);
  EXPECT_TRUE(title_says_mouse);
}

}  // namespace
