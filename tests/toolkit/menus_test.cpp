// PopMenu and BarMenu: travel over enable flags, hot letters, highlight styles, bar linkage.
#include "toolkit/menus.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/presenter.h"
#include "support/test_support.h"
#include "toolkit/state.h"
#include "toolkit/windows.h"

namespace {

const std::vector<std::string> kEight = {"",      "Item 1", "Item 2", "Item 3", "Item 4",
                                         "Item 5", "Item 6", "Item 7", "Item 8"};
const std::vector<std::string> kBar = {"", "Frames", "Titles", "Shadows", "Demos", "Quit"};
const char* kBarFlags = "00111";

// A pull-down window of ten rows at row 2, column 32, as the demonstration's Shadows menu.
void OpenPullDown(Rig& rig) { OpenWindow(rig.c(), 2, 32, 10, 23, 0x70, 0x70, 1, 0x08, 1, 0); }

struct Pop {
  int choice, remembered;
  bool ran_out;  // the script ended with the menu still waiting
};

Pop RunPop(Rig& rig, const std::vector<std::string>& items, const std::string& flags, int choice,
           int remembered, int style = 1, int hot = -1) {
  bool ran_out = false;
  try {
    PopMenu(rig.c(), items, flags, int(items.size()) - 1, choice, remembered, 0x07, 0x7F, 0x00,
            style, hot);
  } catch (const pc::InputExhausted&) {
    ran_out = true;
  }
  return {choice, remembered, ran_out};
}

TEST(PopMenu, TravelOverEnableFlags) {
  struct Case {
    const char* script;
    int choice;
  } cases[] = {
      {"{Enter}", 1},
      {"{Down}{Down}{Enter}", 4},  // Down from 2 skips the disabled 3
      {"{Up}{Enter}", 8},          // Up from 1 wraps to 8
      {"{End}{Enter}", 8},
      {"{End}{Home}{Enter}", 1},
      {"{Down}{Down}{Down}{Down}{Down}{Down}{Enter}", 1},  // 2 4 5 7 8 1
      {"{Up}{Up}{Up}{Enter}", 5},                          // 8 7 5
      {"{Left}{Right}{Enter}", 1},                         // ignored while the bar is not active
      {"x{F5}{PgDn}{Tab}z{Enter}", 1},                     // keys without a meaning
      {"{Mouse:2,0}{Wait:10}{Mouse:2,0}{Wait:10}{MouseLeft}", 4},
  };
  for (const Case& k : cases) {
    Rig rig(k.script);
    InitWindows(rig.c());
    OpenPullDown(rig);
    Pop p = RunPop(rig, kEight, "11011011", 0, 0);
    EXPECT_FALSE(p.ran_out) << k.script;
    EXPECT_EQ(p.choice, k.choice) << k.script;
    EXPECT_EQ(p.remembered, 0) << k.script;
    EXPECT_EQ(Toolkit(rig.c()).PullDownOpen, -1) << k.script;
  }
}

TEST(PopMenu, WhereItOpens) {
  struct Case {
    const char* flags;
    int choice, remembered;
    const char* script;
    int want_choice, want_remembered;
  } cases[] = {
      {"11011011", 0, 5, "{Enter}", 5, 5},   // the remembered item
      {"11011011", 3, 0, "{Enter}", 4, 0},   // a disabled start goes on to the next "1"
      {"11000000", 3, 5, "", 0, 0},          // only earlier items enabled: 0 at once
      {"x1", 0, 0, "{Enter}", 2, 0},         // opens only on an exact "1"...
      {"x1", 0, 0, "{Up}{Enter}", 1, 0},     // ...but "x" is enabled for travel
      {"1", 0, 0, "{End}{Enter}", 8, 0},     // missing flags leave items enabled
  };
  for (const Case& k : cases) {
    Rig rig(k.script);
    InitWindows(rig.c());
    OpenPullDown(rig);
    std::vector<std::string> items = kEight;
    if (std::string(k.flags) == "x1") items.resize(3);
    Pop p = RunPop(rig, items, k.flags, k.choice, k.remembered);
    EXPECT_FALSE(p.ran_out) << k.flags << " " << k.script;
    EXPECT_EQ(p.choice, k.want_choice) << k.flags << " " << k.script;
    EXPECT_EQ(p.remembered, k.want_remembered) << k.flags << " " << k.script;
  }
}

TEST(PopMenu, NoItemToPickDrawsNothingAndClosesThePullDown) {
  Rig rig;
  InitWindows(rig.c());
  OpenPullDown(rig);
  const std::string before = rig.Row(3);
  Pop p = RunPop(rig, kEight, "11000000", 3, 5);
  EXPECT_EQ(p.choice, 0);
  EXPECT_EQ(rig.Row(3), before);
  EXPECT_EQ(Toolkit(rig.c()).PullDownOpen, 0);
}

TEST(PopMenu, EscClosesThePullDown) {
  Rig rig("{Down}{Esc}");
  InitWindows(rig.c());
  OpenPullDown(rig);
  Pop p = RunPop(rig, kEight, "11011011", 0, 7);
  EXPECT_EQ(p.choice, 0);
  EXPECT_EQ(p.remembered, 7);
  EXPECT_EQ(Toolkit(rig.c()).PullDownOpen, 0);
}

TEST(PopMenu, HotLettersCaseFreeTheLaterMatchWins) {
  const std::vector<std::string> items = {"", "Alpha", "beta", "Gamma", "Bravo", "1st", "Field"};
  struct Case {
    const char* flags;
    const char* script;
    int choice, remembered;
  } cases[] = {
      {"111111", "b", 4, 4},       // beta and Bravo: the lower one
      {"111011", "B", 2, 2},       // a disabled item never matches
      {"111111", "g", 3, 3},
      {"111111", "1", 5, 5},
      {"111111", "f", 6, 6},
      {"111111", "z{Enter}", 1, 0},  // no match: ignored
  };
  for (const Case& k : cases) {
    Rig rig(k.script);
    InitWindows(rig.c());
    OpenPullDown(rig);
    Pop p = RunPop(rig, items, k.flags, 0, 0);
    EXPECT_EQ(p.choice, k.choice) << k.flags << " " << k.script;
    EXPECT_EQ(p.remembered, k.remembered) << k.flags << " " << k.script;
  }
  Rig off("b{Enter}");  // hot flag 0: letters mean nothing
  InitWindows(off.c());
  OpenPullDown(off);
  EXPECT_EQ(RunPop(off, items, "111111", 0, 0, 1, 0).choice, 1);
}

TEST(PopMenu, DrawsItemsCentredDisabledAndHot) {
  Rig rig;
  InitWindows(rig.c());
  OpenPullDown(rig);
  RunPop(rig, kEight, "11011011", 0, 0);
  // "Item n" (6) centred in 23 columns: window column 11 - 3 = 8, screen column 40.
  EXPECT_EQ(rig.Char(3, 40), 'I');
  EXPECT_EQ(rig.Attr(3, 40), 0x07);  // item 1 highlighted (style 1: the interior row)
  EXPECT_EQ(rig.Attr(3, 33), 0x07);
  EXPECT_EQ(rig.Attr(3, 53), 0x07);
  EXPECT_EQ(rig.Attr(3, 54), 0x70);  // the frame
  EXPECT_EQ(rig.Attr(4, 40), 0x7F);  // hot letter
  EXPECT_EQ(rig.Attr(4, 41), 0x70);
  EXPECT_EQ(rig.Attr(5, 40), 0x00);  // disabled item 3
  EXPECT_EQ(rig.Attr(5, 45), 0x00);
}

TEST(PopMenu, HighlightStyles) {
  const std::vector<std::string> items = {"", "Ab", "Cd"};
  // "Ab" centred: window column 11 - 1 = 10, screen column 42.
  struct Case {
    int style;
    std::vector<int> bar_cols;
  } cases[] = {{1, {33, 53}}, {2, {41, 44}}, {4, {}}};
  for (const Case& k : cases) {
    Rig rig("{Down}");
    InitWindows(rig.c());
    OpenPullDown(rig);
    RunPop(rig, items, "11", 0, 0, k.style);
    for (int col = 33; col <= 53; ++col) {
      bool lit = !k.bar_cols.empty() && col >= k.bar_cols[0] && col <= k.bar_cols[1];
      EXPECT_EQ(rig.Attr(4, col), lit ? 0x07 : (col == 42 ? 0x7F : 0x70)) << k.style << " " << col;
      EXPECT_EQ(rig.Attr(3, col), col == 42 ? 0x7F : 0x70) << k.style << " " << col;
    }
  }
  Rig rig("{Down}");
  InitWindows(rig.c());
  OpenPullDown(rig);
  RunPop(rig, items, "11", 0, 0, 3);
  EXPECT_EQ(rig.Char(4, 40), 205);  // the pointer moved to item 2
  EXPECT_EQ(rig.Char(4, 41), 16);
  EXPECT_EQ(rig.Attr(4, 40), 0x07);
  EXPECT_EQ(rig.Char(3, 40), ' ');
  EXPECT_EQ(rig.Attr(3, 40), 0x70);
  EXPECT_EQ(rig.Attr(4, 42), 0x7F);
}

TEST(PopMenu, LeftAndRightLeaveThePullDownWhileTheBarIsActive) {
  for (auto [key, step] : {std::pair{"{Down}{Left}", -1}, {"{Down}{Right}", 1}}) {
    Rig rig(key);
    InitWindows(rig.c());
    Toolkit(rig.c()).BarActive = -1;
    OpenPullDown(rig);
    Pop p = RunPop(rig, kEight, "11011011", 0, 0);
    EXPECT_EQ(p.choice, 0) << key;
    EXPECT_EQ(p.remembered, 2) << key;
    EXPECT_EQ(Toolkit(rig.c()).PullDownStep, step) << key;
    EXPECT_EQ(Toolkit(rig.c()).PullDownOpen, -1) << key;
  }
}

// The demonstration's bar: a full-screen window, gap 8, on the top row.
struct Bar {
  int choice;
  bool ran_out;
};
Bar RunBar(Rig& rig, int choice, int remembered) {
  bool ran_out = false;
  try {
    BarMenu(rig.c(), kBar, kBarFlags, 5, choice, remembered, 0x07, 0x7F, -1, 8, 0);
  } catch (const pc::InputExhausted&) {
    ran_out = true;
  }
  return {choice, ran_out};
}

void OpenScreen(Rig& rig) {
  InitWindows(rig.c());
  OpenWindow(rig.c(), 1, 1, 25, 80, 0x70, 0x70, 0, 0, 0, 0);
}

TEST(BarMenu, ItemsStandAtTheirColumns) {
  Rig rig("{Enter}");
  OpenScreen(rig);
  RunBar(rig, 0, 1);
  const int cols[] = {9, 23, 37, 52, 65};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(rig.Char(1, cols[i]), kBar[size_t(i + 1)][0]) << i;
    EXPECT_EQ(rig.Attr(1, cols[i]), i == 0 ? 0x07 : 0x7F) << i;
    EXPECT_EQ(rig.Attr(1, cols[i] + 1), i == 0 ? 0x07 : 0x70) << i;
  }
  EXPECT_EQ(rig.Attr(1, 15), 0x70);
  EXPECT_EQ(Toolkit(rig.c()).BarActive, -1);
}

TEST(BarMenu, Travel) {
  struct Case {
    int choice, remembered;
    const char* script;
    int want;
    bool ran_out;
  } cases[] = {
      {0, 3, "{Enter}", 3, false},       // the remembered item
      {0, 0, "{Enter}", 1, false},
      {0, 1, "{Left}{Enter}", 5, false},  // wraps to the last item
      {0, 1, "{End}{Right}{Enter}", 1, false},
      {4, 1, "{Home}{Enter}", 1, false},
      {0, 1, "{Down}", 1, true},          // no pull-down: Down does nothing
      {0, 3, "{Down}", 3, false},         // a pull-down: Down opens it
      {0, 1, "{Right}{Right}{Right}{Right}{Down}", 5, false},
      {0, 1, "q", 5, false},
      {0, 1, "S", 3, false},
      {0, 1, "z{PgDn}{Up}{Enter}", 1, false},
      {0, 1, "{Mouse:0,3}{Wait:10}{Mouse:0,3}{Wait:10}{MouseLeft}", 3, false},
  };
  for (const Case& k : cases) {
    Rig rig(k.script);
    OpenScreen(rig);
    Bar b = RunBar(rig, k.choice, k.remembered);
    EXPECT_EQ(b.choice, k.want) << k.script;
    EXPECT_EQ(b.ran_out, k.ran_out) << k.script;
  }
}

TEST(BarMenu, EscLeavesTheBarAndAStandAlonePopMenuIgnoresLeftAndRight) {
  Rig rig("{Esc}{Right}{Enter}");
  OpenScreen(rig);
  EXPECT_EQ(RunBar(rig, 0, 1).choice, 0);
  EXPECT_EQ(Toolkit(rig.c()).BarActive, 0);
  OpenPullDown(rig);
  EXPECT_EQ(RunPop(rig, kEight, "11011011", 0, 0).choice, 1);
}

// The demonstration's loop over the bar and its pull-downs, for as long as the script lasts:
// the bar choices and the pull-down choices in order.
std::vector<std::string> Session(const std::string& script) {
  Rig rig(script);
  OpenScreen(rig);
  std::vector<std::string> log;
  int choice = 0;
  try {
    for (int rounds = 0; rounds < 20; ++rounds) {
      BarMenu(rig.c(), kBar, kBarFlags, 5, choice, 1, 0x07, 0x7F, -1, 8, 0);
      log.push_back("bar " + std::to_string(choice));
      if (choice == 0) break;
      if (kBarFlags[choice - 1] != '1') continue;
      OpenWindow(rig.c(), 2, 10 + 10 * choice, 10, 23, 0x70, 0x70, 1, 0x08, 1, 0);
      int pick = 0, remembered = 1;
      PopMenu(rig.c(), kEight, "11011011", 8, pick, remembered, 0x07, 0x7F, 0x00, 1, -1);
      CloseWindow(rig.c());
      log.push_back("pop " + std::to_string(pick));
    }
  } catch (const pc::InputExhausted&) {
    log.push_back("waiting");
  }
  return log;
}

TEST(BarMenu, LinkageWithItsPullDowns) {
  using Log = std::vector<std::string>;
  struct Case {
    const char* script;
    Log log;
  } cases[] = {
      // Right in a pull-down moves to the next bar item and opens its pull-down at once.
      {"{Right}{Right}{Down}{Right}{Enter}", {"bar 3", "pop 0", "bar 4", "pop 1", "bar 4", "waiting"}},
      // Enter in a pull-down: the same pull-down again after the command.
      {"{Right}{Right}{Down}{Down}{Enter}{Esc}", {"bar 3", "pop 2", "bar 3", "pop 0", "waiting"}},
      // Right from the last: wraps to an item without a pull-down, which waits for keys with
      // auto-opening still in force.
      {"{End}{Down}{Right}{Right}", {"bar 5", "pop 0", "waiting"}},
      {"{End}{Down}{Right}{Right}{Right}", {"bar 5", "pop 0", "bar 3", "waiting"}},
      // Left from Shadows lands on Titles, which has no pull-down; Enter there returns it.
      {"{Right}{Right}{Down}{Left}{Enter}", {"bar 3", "pop 0", "bar 2", "waiting"}},
      // Esc in a pull-down: the bar waits for keys again.
      {"{Right}{Right}{Down}{Esc}{Right}{Enter}", {"bar 3", "pop 0", "bar 4", "waiting"}},
      {"{Esc}", {"bar 0"}},
  };
  for (const Case& k : cases) EXPECT_EQ(Session(k.script), k.log) << k.script;
}

}  // namespace
