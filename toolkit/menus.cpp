// PopMenu and BarMenu, linked through BarActive, PullDownOpen and PullDownStep.
#include "toolkit/menus.h"

#include "toolkit/keys.h"
#include "toolkit/screen.h"
#include "toolkit/state.h"

namespace {

// Item i, or "" where the caller's array has none.
std::string_view Item(std::span<const std::string> items, int i) {
  // The check also covers 0 and negative i, which must be tested before the cast: as size_t, a
  // negative i would turn into a huge index.
  if (i < 0 || size_t(i) >= items.size()) return "";
  return items[size_t(i)];
}

// Flag character i (1-based), NUL where the text is too short.
char Flag(std::string_view flags, int i) {
  if (i < 1 || size_t(i) > flags.size()) return '\0';
  return flags[size_t(i - 1)];
}

int Len(std::string_view text) { return int(text.size()); }

// Compares first letters without regard to case. An empty item matches no key, so item[0] is read
// only when it exists.
bool HotMatch(std::string_view item, char typed) {
  return !item.empty() && Upper(item[0]) == Upper(typed);
}

// The pop-up menu's drawing, over the current window.
struct PopLayout {
  Console& c;
  const WindowEntry& w;
  std::span<const std::string> items;
  int barAttr, hotAttr, style, hot;

  // Centres by halving both lengths with integer division: width 22 and a 7-letter item give 11 -
  // 3 = 8, counted from the window's left column.
  int Col(int i) const { return w.width / 2 - Len(Item(items, i)) / 2; }

  void Highlight(int i) const {
    const int row = w.top + i, col = w.left + Col(i);
    switch (style) {
      // Starting at left + 1 with width - 2 columns keeps the bar off both frame columns.
      // PaintRect changes colours only, so the item's text survives.
      case 1: PaintRect(c, row, w.left + 1, 1, w.width - 2, barAttr); break;
      case 2: PaintRect(c, row, col - 1, 1, Len(Item(items, i)) + 2, barAttr); break;
      case 3: WriteAt(c, row, col - 2, "\xCD\x10", barAttr); break;
      default: break;
    }
  }

  void Unhighlight(int i) const {
    const int row = w.top + i, col = w.left + Col(i);
    if (style == 3) {
      WriteAt(c, row, col - 2, "  ", w.attr);
      return;
    }
    // Serves styles 1 and 2 alike by resetting the whole interior row. That also wipes the hot
    // letter's colour, so the letter is written again afterwards.
    PaintRect(c, row, w.left + 1, 1, w.width - 2, w.attr);
    if (hot) WriteAt(c, row, col, Item(items, i).substr(0, 1), hotAttr);
  }
};

// The bar's drawing, over the current window.
struct BarLayout {
  Console& c;
  const WindowEntry& w;
  std::span<const std::string> items;
  int hotAttr, hot, gap, rowOffset;

  // Adds up the items before i, each followed by a gap. With gap 3 and lengths 4 and 5, items 1, 2
  // and 3 start at offsets 3, 10 and 18.
  int Col(int i) const {
    int x = gap;
    for (int j = 1; j < i; ++j) x += Len(Item(items, j)) + gap;
    return w.left + x;
  }
  void Paint(int i, int attr) const {
    PaintRect(c, w.top + rowOffset, Col(i), 1, Len(Item(items, i)), attr);
  }
  void Unpaint(int i) const {
    Paint(i, w.attr);
    if (hot) WriteAt(c, w.top + rowOffset, Col(i), Item(items, i).substr(0, 1), hotAttr);
  }
};

// Brings a single step past either end round to the other: with count 5, 6 becomes 1 and 0 becomes
// 5.
int Wrap(int choice, int count) {
  if (choice > count) return 1;
  if (choice < 1) return count;
  return choice;
}

}  // namespace

void PopMenu(Console& c, std::span<const std::string> items, std::string_view flags, int count,
             int& choice, int& remembered, int barAttr, int hotAttr, int disabledAttr, int style,
             int hot) {
  ToolkitState& t = Toolkit(c);
  // Stays -1 after Enter, a hot key or Left/Right, so that the next BarMenu call can go straight
  // back into a pull-down. Esc, or finding no item to open on, clears it.
  t.PullDownOpen = -1;
  if (choice == 0) choice = remembered != 0 ? remembered : 1;
  // Only an item flagged exactly "1" can be the one the menu opens on.
  while (Flag(flags, choice) != '1') {
    // The search runs forward only and gives up once it passes count.
    if (++choice > count) {
      remembered = 0;
      choice = 0;
      t.PullDownOpen = 0;
      return;
    }
  }

  const WindowEntry& w = CurrentEntry(c);
  const PopLayout m{c, w, items, barAttr, hotAttr, style, hot};
  // Only an explicit "0" disables an item here; a position beyond the end of flags counts as
  // enabled for moving and hot keys.
  auto off = [&](int i) { return Flag(flags, i) == '0'; };
  for (int i = 1; i <= count; ++i) {
    const int row = w.top + i, col = w.left + m.Col(i);
    if (off(i)) {
      WriteAt(c, row, col, Item(items, i), disabledAttr);
    } else {
      WriteAt(c, row, col, Item(items, i), w.attr);
      if (hot) PaintRect(c, row, col, 1, 1, hotAttr);
    }
  }

  std::string typed, extended;
  for (;;) {
    m.Highlight(choice);
    GetKey(c, typed, extended);
    // Index 0 of an empty std::string reads as NUL, so no length check is needed before these
    // reads.
    const char ext = extended[0], key = typed[0];
    if (ext == kExtUp || ext == kExtDown || ext == kExtHome || ext == kExtEnd) {
      m.Unhighlight(choice);
      // Each search ends at an enabled item: the one the menu stands on is enabled.
      if (ext == kExtUp) {
        // Moves at least once, then on over disabled items, wrapping at the end: with 5 items and
        // item 1 disabled, Up from 2 passes 1 and lands on 5.
        do choice = choice <= 1 ? count : choice - 1;
        while (off(choice));
      } else if (ext == kExtDown) {
        do choice = choice >= count ? 1 : choice + 1;
        while (off(choice));
      } else if (ext == kExtHome) {
        choice = 1;
        while (off(choice) && choice < count) ++choice;
      } else {
        choice = count;
        while (off(choice) && choice > 1) --choice;
      }
    }
    // Hands the sideways move to BarMenu: the step is stored, PullDownOpen stays -1, and choice 0
    // makes the caller leave its menu loop. With no bar active the two keys do nothing.
    if (t.BarActive && (ext == kExtLeft || ext == kExtRight)) {
      t.PullDownStep = ext == kExtLeft ? -1 : 1;
      remembered = choice;
      choice = 0;
      return;
    }
    if (hot) {
      bool matched = false;
      // The loop runs on after a match, so when items 2 and 4 share a first letter, 4 is the one
      // returned. A hot key picks at once, without Enter.
      for (int i = 1; i <= count; ++i) {
        if (off(i) || !HotMatch(Item(items, i), key)) continue;
        m.Unhighlight(choice);
        choice = i;
        remembered = i;
        m.Highlight(i);
        matched = true;
      }
      if (matched) return;
    }
    if (key == kKeyEnter) return;
    if (key == kKeyEsc) {
      choice = 0;
      t.PullDownOpen = 0;
      return;
    }
  }
}

void BarMenu(Console& c, std::span<const std::string> items, std::string_view flags, int count,
             int& choice, int remembered, int barAttr, int hotAttr, int hot, int gap,
             int rowOffset) {
  ToolkitState& t = Toolkit(c);
  // Lets PopMenu act on Left and Right. It stays set when an item is picked, because the pull-down
  // runs after this function returns; Esc here clears it.
  t.BarActive = -1;
  const WindowEntry& w = CurrentEntry(c);
  const BarLayout bar{c, w, items, hotAttr, hot, gap, rowOffset};
  for (int i = 1; i <= count; ++i) {
    WriteAt(c, w.top + rowOffset, bar.Col(i), Item(items, i), w.attr);
    if (hot) WriteAt(c, w.top + rowOffset, bar.Col(i), Item(items, i).substr(0, 1), hotAttr);
  }
  if (choice == 0) choice = remembered != 0 ? remembered : 1;
  // Applies the step PopMenu left behind: on item 5 of 5, a step of 1 gives 6, which wraps to 1.
  // The step is then zeroed so that it counts once.
  if (t.PullDownOpen) choice = Wrap(choice + t.PullDownStep, count);
  t.PullDownStep = 0;

  std::string typed, extended;
  for (;;) {
    bar.Paint(choice, barAttr);
    // A pull-down left sideways opens the next one by itself.
    if (t.PullDownOpen && Flag(flags, choice) == '1') return;
    // Reached with PullDownOpen still set when the item has no pull-down. An arrow key onto an
    // item flagged "1" then returns at the top of the loop, with no Enter or Down.
    GetKey(c, typed, extended);
    const char ext = extended[0], key = typed[0];
    if (ext == kExtLeft || ext == kExtRight || ext == kExtHome || ext == kExtEnd) {
      // Must come before choice changes, since it restores the item being left; the new one is
      // painted at the top of the loop.
      bar.Unpaint(choice);
      if (ext == kExtLeft) choice = Wrap(choice - 1, count);
      else if (ext == kExtRight) choice = Wrap(choice + 1, count);
      else if (ext == kExtHome) choice = 1;
      else choice = count;
    }
    if (hot) {
      bool matched = false;
      for (int i = 1; i <= count; ++i) {
        if (!HotMatch(Item(items, i), key)) continue;
        bar.Unpaint(choice);
        choice = i;
        // Painted here because the return below skips the paint at the top of the loop.
        bar.Paint(i, barAttr);
        matched = true;
      }
      if (matched) return;
    }
    if (key == kKeyEnter) return;
    if (key == kKeyEsc) {
      choice = 0;
      t.BarActive = 0;
      return;
    }
    if (ext == kExtDown && Flag(flags, choice) == '1') return;
  }
}
