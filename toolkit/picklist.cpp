// PickList: a scrolling list that fills the current window; DrawPickPage paints one page.
#include "toolkit/picklist.h"

#include <algorithm>

#include "toolkit/keys.h"
#include "toolkit/screen.h"
#include "toolkit/state.h"
#include "toolkit/windows.h"

namespace {

// An index below 0 or past the end gives empty text, for which WinPrint writes nothing.
std::string_view Item(std::span<const std::string> items, int i) {
  if (i < 0 || size_t(i) >= items.size()) return "";
  return items[size_t(i)];
}

}  // namespace

void DrawPickPage(Console& c, std::span<const std::string> items, int count, int top, int& line,
                  int lines) {
  const WindowEntry& w = CurrentEntry(c);
  FillRect(c, w.top + 1, w.left + 1, w.height - 2, w.width - 2, 32, w.attr);
  const int k = std::min(lines, count - top + 1);
  for (int i = 0; i < k; ++i) WinPrint(c, 1 + i, 2, Item(items, top + i));
  if (k < lines) line = k;
}

void PickList(Console& c, std::span<const std::string> items, int count, int& current, int first,
              int barAttr) {
  const WindowEntry& w = CurrentEntry(c);
  int line = 1;
  const int lines = count <= w.height - 2 ? count : w.height - 2;
  current = first >= 1 && first <= count ? first : 1;
  DrawPickPage(c, items, count, current, line, lines);

  std::string typed, extended;
  for (;;) {
    PaintRect(c, w.top + line, w.left + 1, 1, w.width - 2, barAttr);
    GetKey(c, typed, extended);
    // The bar comes off before the switch changes line or scrolls; afterwards line may name
    // another row and the old bar would stay behind.
    PaintRect(c, w.top + line, w.left + 1, 1, w.width - 2, w.attr);
    switch (extended[0]) {
      case kExtDown:
        if (current < count) {
          ++line;
          ++current;
          // Past the last row the bar stays put and the text moves instead. The row this blanks
          // gets its item from the WinPrint after the switch.
          if (line > lines) {
            --line;
            ScrollWindow(c, "U");
          }
        }
        break;
      case kExtUp:
        if (current > 1) {
          --line;
          --current;
          if (line == 0) {
            line = 1;
            ScrollWindow(c, "D");
          }
        }
        break;
      case kExtPgUp:
        if (current > 1) {
          if (line == 1) {
            current = std::max(current - lines, 1);
            DrawPickPage(c, items, count, current, line, lines);
          } else {
            current = current - line + 1;
          }
          line = 1;
        }
        break;
      case kExtPgDn:
        if (current < count) {
          if (line == lines) {
            ++current;
            DrawPickPage(c, items, count, current, line, lines);
            // After a full page of 20 from item 21 this gives 40. If only 5 items were left, line
            // is now 5 and it gives 25, the last item.
            current = current + line - 1;
          } else if (current + lines - line > count) {
            line = line + count - current;
            current = count;
          } else {
            current = current + lines - line;
            line = lines;
          }
        }
        break;
      case kExtHome:
        if (current != 1) {
          current = 1;
          line = 1;
          if (lines != count) DrawPickPage(c, items, count, 1, line, lines);
        }
        break;
      case kExtEnd:
        if (current != count) {
          // The last page is drawn full: 25 items on 20 lines start at item 6, so line is not
          // shortened.
          if (lines != count) DrawPickPage(c, items, count, count - lines + 1, line, lines);
          current = count;
          line = lines;
        }
        break;
      default: break;
    }
    if (typed[0] != kKeyEsc) WinPrint(c, line, 2, Item(items, current));
    if (typed[0] == kKeyEnter) return;
    if (typed[0] == kKeyEsc) {
      current = 0;
      return;
    }
  }
}
