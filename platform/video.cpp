// INT 10h video services over the text buffer and the BIOS data area.
#include <algorithm>
#include <cstring>

#include "platform/machine.h"

namespace pc {

// Carries out the INT 10h services by changing the BIOS data bytes for the cursor and the
// character and attribute pairs of the text buffer. Int10 picks the service by AH and passes
// register values on; both scroll calls meet in Scroll, which moves the cells and also notes the
// move in scrolls_. TakeScrolls hands those notes over and starts a new list.
void Machine::SetCursor(int row0, int col0) {
  memory_.SetByte(seg::kBiosData, bda::kCursorPos, uint8_t(col0));
  memory_.SetByte(seg::kBiosData, bda::kCursorPos + 1, uint8_t(row0));
}

void Machine::SetCursorShape(int start, int stop) {
  memory_.SetByte(seg::kBiosData, bda::kCursorShape + 1, uint8_t(start));
  memory_.SetByte(seg::kBiosData, bda::kCursorShape, uint8_t(stop));
}

// A negative count becomes 0, which blanks the window instead of turning the direction round.
void Machine::ScrollUp(int lines, uint8_t attr, int top, int left, int bottom, int right) {
  Scroll(std::max(lines, 0), attr, top, left, bottom, right);
}

void Machine::ScrollDown(int lines, uint8_t attr, int top, int left, int bottom, int right) {
  Scroll(-std::max(lines, 0), attr, top, left, bottom, right);
}

// Moves the window's rows up (lines > 0) or down (lines < 0); 0 blanks the whole window.
void Machine::Scroll(int lines, uint8_t attr, int top, int left, int bottom, int right) {
  top = std::clamp(top, 0, kRows - 1);
  bottom = std::clamp(bottom, 0, kRows - 1);
  left = std::clamp(left, 0, kCols - 1);
  right = std::clamp(right, 0, kCols - 1);
  if (top > bottom || left > right) return;
  const int height = bottom - top + 1;
  const bool down = lines < 0;
  int n = down ? -lines : lines;
  // A count of 0 or one beyond the window becomes its height, so neither copy loop runs and all
  // its rows are blanked.
  if (n == 0 || n > height) n = height;
  uint8_t* t = Text();
  const size_t width = size_t(right - left + 1) * 2;
  auto row_at = [&](int row) { return t + (row * kCols + left) * 2; };
  if (down) {
    // Runs from the bottom so that a row is read before it is overwritten: for rows 5 to 10 and a
    // count of 2, row 10 takes row 8, and row 7 takes row 5 last.
    for (int row = bottom; row - n >= top; --row) std::memmove(row_at(row), row_at(row - n), width);
  } else {
    for (int row = top; row + n <= bottom; ++row) std::memmove(row_at(row), row_at(row + n), width);
  }
  // Scrolling rows 5 to 10 up by 2 leaves 9 and 10 to blank; scrolling them down leaves 5 and 6.
  const int first = down ? top : bottom - n + 1;
  for (int row = first; row < first + n; ++row) {
    uint8_t* cells = row_at(row);
    for (size_t i = 0; i < width; i += 2) {
      cells[i] = ' ';
      cells[i + 1] = attr;
    }
  }
  // After an overflow nothing is noted until TakeScrolls clears the flag, as a list with a gap
  // would misstate the moves. The text itself has already moved.
  if (scrolls_overflow_) return;
  if (scrolls_.size() >= kMaxScrolls) {
    scrolls_.clear();
    scrolls_overflow_ = true;
    return;
  }
  scrolls_.push_back({top, bottom, left, right, down ? -n : n, attr});
}

std::vector<ScrollEvent> Machine::TakeScrolls() {
  std::vector<ScrollEvent> taken;
  taken.swap(scrolls_);
  scrolls_overflow_ = false;
  return taken;
}

void Machine::Int10(Regs& r) {
  const Adapter a = settings_.adapter;
  switch (r.ah()) {
    case 0x01: SetCursorShape(r.ch(), r.cl()); break;
    case 0x02: SetCursor(std::min<int>(r.dh(), kRows - 1), std::min<int>(r.dl(), kCols - 1)); break;
    case 0x03:
      r.set_dh(uint8_t(CursorRow()));
      r.set_dl(uint8_t(CursorCol()));
      r.set_ch(uint8_t(CursorStart()));
      r.set_cl(uint8_t(CursorStop()));
      break;
    case 0x06: ScrollUp(r.al(), r.bh(), r.ch(), r.cl(), r.dh(), r.dl()); break;
    case 0x07: ScrollDown(r.al(), r.bh(), r.ch(), r.cl(), r.dh(), r.dl()); break;
    case 0x0B:
      if (r.bh() == 0) border_ = r.bl() & 0x0F;
      break;
    case 0x0F:
      r.set_al(VideoMode());
      r.set_ah(kCols);
      r.set_bh(0);
      break;
    case 0x12:
      if (r.bl() == 0x10) {  // alternate select: EGA information
        // Other adapters leave the registers as they came, which is how a caller tells that the
        // service is absent.
        if (a == Adapter::Ega || a == Adapter::Vga) {
          r.set_bh(0);      // colour monitor
          r.set_bl(3);      // 256 KiB on the card
          r.cx = 0x0009;    // feature bits 0, switches 9
        }
      } else if (r.bl() == 0x32) {  // enable video addressing: MCGA and VGA answer
        if (a == Adapter::Mcga || a == Adapter::Vga) r.set_al(0x12);
      }
      break;
    case 0x1A:
      if (r.al() == 0 && (a == Adapter::Vga || a == Adapter::Mcga)) {
        r.set_al(0x1A);
        r.bx = a == Adapter::Vga ? 0x0008 : 0x000C;
      }
      break;
    case 0x1C:
      if (a == Adapter::Vga) {
        if (r.al() == 0) r.bx = 2;  // state buffer size in 64-byte blocks
        r.set_al(0x1C);
      }
      break;
    default: break;
  }
}

}  // namespace pc
