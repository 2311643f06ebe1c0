// Key tests and reads through the BIOS, and the line editor.
#include "console/keys.h"

#include <vector>

#include "console/screen.h"
#include "console/seam.h"

namespace {

// A key without a character becomes two characters, NUL and the scan code, so callers tell it from
// a typed one by length.
std::string KeyText(pc::BiosKey k) {
  if (k.ascii == 0) return std::string{'\0', char(k.scan)};
  return std::string(1, char(k.ascii));
}

}  // namespace

int ConKeyWaiting(Console& c) {
  ConCheckTraps(c, true);
  pc::Regs r;
  r.ax = 0x0100;
  seam::Interrupt(c, 0x16, r);
  if (r.flags & pc::kZeroFlag) return 0;
  // A trapped key that arrived with this test is taken by its handler, not reported.
  ConCheckTraps(c, true);
  // The zero flag dates from before the second trap check, which may have emptied the buffer, so
  // the buffer itself decides.
  return seam::KeyBuffer(c).empty() ? 0 : -1;
}

std::string ConInkey(Console& c) {
  // Function 00h waits for a key, so it is called only once one is known to be there.
  if (!ConKeyWaiting(c)) return "";
  pc::Regs r;
  r.ax = 0x0000;
  seam::Interrupt(c, 0x16, r);
  return KeyText({r.al(), r.ah()});
}

std::string ConWaitKey(Console& c) {
  for (;;) {
    std::string k = ConInkey(c);
    if (!k.empty()) return k;
    seam::AwaitInput(c);
  }
}

std::string ConInputLine(Console& c) {
  const bool was_visible = c.cursor_visible;
  if (!was_visible) ConLocate(c, {}, {}, 1);
  struct Echo {
    int row, col;
    long scrolls;
  };
  std::string line;
  std::vector<Echo> echoes;  // where each typed character was shown
  auto erase_last = [&] {
    Echo e = echoes.back();
    echoes.pop_back();
    line.pop_back();
    // Each scroll since the echo moved it up one row: shown on row 24 at count 3, it is on row 22
    // at count 5. Row 25 stays put.
    int row = e.row == 25 ? 25 : e.row - int(c.scrolls - e.scrolls);
    if (row >= 1) {
      ConLocate(c, row, e.col);
      // The blank goes straight into the cell, since printing it would move the cursor on again.
      uint8_t* cell = seam::Text(c) + ((row - 1) * pc::kCols + (e.col - 1)) * 2;
      cell[0] = ' ';
      cell[1] = c.attr;
    }
  };
  for (;;) {
    std::string k = ConWaitKey(c);
    uint8_t a = uint8_t(k[0]);
    if (k.size() == 2) {
      if (uint8_t(k[1]) == pc::scan::kLeft && !line.empty()) erase_last();
      continue;
    }
    if (a == 13) break;
    if (a == 8 || a == 127) {
      if (!line.empty()) erase_last();
    } else if (a == 27) {
      while (!line.empty()) erase_last();
    } else if (a >= 32 && line.size() < kLineEditorMax) {
      const bool pending = c.col == 0;  // the pending line feed scrolls, then the character lands
      Echo e{pending ? 24 : c.row, pending ? 1 : c.col, c.scrolls};
      ConPrint(c, std::string(1, char(a)));
      // Printing first ran the pending scroll, before the character landed, so that scroll must
      // not count against its row.
      if (pending) e.scrolls = c.scrolls;
      echoes.push_back(e);
      line += char(a);
    }
  }
  if (!was_visible) ConLocate(c, {}, {}, 0);
  return line;
}
