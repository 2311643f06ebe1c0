// PickList and DrawPickPage: paging, scrolling and the bar in a window of ten lines.
#include "toolkit/picklist.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/presenter.h"
#include "support/test_support.h"
#include "toolkit/state.h"
#include "toolkit/windows.h"

namespace {

// Runs PickList from a key script and compares what is left on the screen with an expected page.
// RunList opens the window, lets the list run until it returns or the script is used up, and then
// reads the item numbers and the bar back from the screen into a Shown. The case tables pair each
// script with such a Shown, and Range builds its page. The last test calls DrawPickPage directly,
// without keys. Items are counted from 1, so element 0 of the vector is an empty filler.
std::vector<std::string> Items(int count) {
  std::vector<std::string> items(1);
  for (int i = 1; i <= count; ++i) items.push_back("Item " + std::to_string(i));
  return items;
}

// What the list shows: the item numbers on lines 1-10 (0 for a blank line) and the bar's line.
struct Shown {
  // Set by PickList through a reference, so it holds the current item even when the list was still
  // waiting for a key.
  int current;
  bool ran_out;
  std::vector<int> page;
  // 0 when no line has the bar colour, as after Enter or Esc.
  int bar;
  bool operator==(const Shown&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Shown& s) {
  o << "current " << s.current << (s.ran_out ? " waiting" : "") << " bar " << s.bar << " page";
  for (int n : s.page) o << " " << n;
  return o;
}

// Pads with zeros to ten entries to match the blank lines of a short list: Range(1, 5) is 1 2 3 4
// 5 and five zeros.
std::vector<int> Range(int from, int to) {
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  while (v.size() < 10) v.push_back(0);
  return v;
}

// A window of 12 rows at row 5, column 20: lines 1-10 are screen rows 6-15.
Shown RunList(const std::string& script, int count, int first = 1) {
  Rig rig(script);
  InitWindows(rig.c());
  OpenWindow(rig.c(), 5, 20, 12, 30, 0x1F, 0x1E, 1, 0, 0, 0);
  const std::vector<std::string> items = Items(count);
  Shown s{-1, false, {}, 0};
  try {
    PickList(rig.c(), items, count, s.current, first, 0x70);
  } catch (const pc::InputExhausted&) {
    // Running out of keys is an expected end here: it leaves the screen as it stands while the
    // list waits, with the bar still drawn.
    s.ran_out = true;
  }
  for (int line = 1; line <= 10; ++line) {
    const std::string row = rig.Row(5 + line);
    const size_t at = row.find("Item ");
    // The position found is a byte offset in a row that holds multibyte frame characters, so it
    // serves only to read the number; the column is checked separately through Char. std::stoi
    // stops at the blank after the digits.
    s.page.push_back(at == std::string::npos ? 0 : std::stoi(row.substr(at + 5)));
    if (at != std::string::npos) {
      EXPECT_EQ(rig.Char(5 + line, 22), 'I') << "window column 2";
    }
    // Column 21 is the first one inside the frame, left of the item text, and takes the bar colour
    // 0x70 in place of 0x1F.
    if (rig.Attr(5 + line, 21) == 0x70) s.bar = line;
  }
  return s;
}

std::string Repeat(const std::string& key, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += key;
  return s;
}

TEST(PickList, ThirtyItemsInTenLines) {
  struct Case {
    std::string script;
    Shown want;
  } cases[] = {
      {"{Enter}", {1, false, Range(1, 10), 0}},
      {"{Esc}", {0, false, Range(1, 10), 0}},
      {"{Down}{Down}{Enter}", {3, false, Range(1, 10), 0}},
      {"{Up}", {1, true, Range(1, 10), 1}},
      {Repeat("{Down}", 9), {10, true, Range(1, 10), 10}},
      {Repeat("{Down}", 10), {11, true, Range(2, 11), 10}},  // Down on line 10 scrolls
      {Repeat("{Down}", 10) + Repeat("{Up}", 10), {1, true, Range(1, 10), 1}},
      {"{PgDn}", {10, true, Range(1, 10), 10}},              // to the bottom of the page
      {"{PgDn}{PgDn}", {20, true, Range(11, 20), 10}},       // PgDn on line 10: the next page
      {"{PgDn}{PgDn}{PgDn}{PgDn}", {30, true, Range(21, 30), 10}},
      {"{End}", {30, true, Range(21, 30), 10}},
      {"{End}{Down}", {30, true, Range(21, 30), 10}},
      {"{End}{PgUp}", {21, true, Range(21, 30), 1}},          // to the top of the page
      {"{End}{PgUp}{PgUp}", {11, true, Range(11, 20), 1}},    // PgUp on line 1: the page before
      {"{End}{Home}", {1, true, Range(1, 10), 1}},
      {"{Down}{Down}{Down}{PgDn}", {10, true, Range(1, 10), 10}},
      {"x{F2}{Tab}{Right}", {1, true, Range(1, 10), 1}},      // keys without a meaning
  };
  for (const Case& k : cases) EXPECT_EQ(RunList(k.script, 30), k.want) << k.script;
}

TEST(PickList, FewerItemsThanLines) {
  struct Case {
    std::string script;
    Shown want;
  } cases[] = {
      {"{End}", {5, true, Range(1, 5), 5}},
      {"{End}{Home}", {1, true, Range(1, 5), 1}},
      {"{PgDn}", {5, true, Range(1, 5), 5}},
      {Repeat("{Down}", 7), {5, true, Range(1, 5), 5}},
      {"{End}{PgUp}", {1, true, Range(1, 5), 1}},
      {"{Down}{Down}{Enter}", {3, false, Range(1, 5), 0}},
  };
  for (const Case& k : cases) EXPECT_EQ(RunList(k.script, 5), k.want) << k.script;
}

TEST(PickList, StartsAtTheFirstItemGiven) {
  EXPECT_EQ(RunList("{Enter}", 30, 15), (Shown{15, false, Range(15, 24), 0}));
  // A starting item outside 1 to count, here 0 and then 31 of 30, falls back to item 1.
  EXPECT_EQ(RunList("{Enter}", 30, 0), (Shown{1, false, Range(1, 10), 0}));
  EXPECT_EQ(RunList("{Enter}", 30, 31), (Shown{1, false, Range(1, 10), 0}));
}

TEST(DrawPickPage, AShortLastPageMovesTheLine) {
  Rig rig;
  InitWindows(rig.c());
  OpenWindow(rig.c(), 5, 20, 12, 30, 0x1F, 0x1E, 1, 0, 0, 0);
  WinPrint(rig.c(), 9, 1, "old text");
  const auto items = Items(25);
  int line = 9;
  DrawPickPage(rig.c(), items, 25, 21, line, 10);
  EXPECT_EQ(line, 5);
  EXPECT_EQ(rig.Row(6), std::string(19, ' ') + "\xE2\x94\x82 Item 21" + std::string(20, ' ') + "\xE2\x94\x82");
  EXPECT_EQ(rig.Char(10, 22), 'I');
  EXPECT_NE(rig.Row(10).find("Item 25"), std::string::npos);
  EXPECT_EQ(rig.Row(11).find("Item"), std::string::npos);
  EXPECT_EQ(rig.Row(14).find("old"), std::string::npos);
  line = 3;
  DrawPickPage(rig.c(), items, 25, 1, line, 10);
  EXPECT_EQ(line, 3);
}

}  // namespace
