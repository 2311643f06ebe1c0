// INT 33h mouse driver: a virtual pointer on the 640 x 200 text-mode pixel grid.
#include <algorithm>
#include <cstdint>

#include "platform/machine.h"

namespace pc {

// In 64 bits, so a move of any size a script or a terminal gives stops at the edge it heads for.
void MouseState::MoveCells(int rows, int cols) {
  x = int(std::clamp<int64_t>(int64_t(x) + int64_t(cols) * 8, 0, kCols * 8 - 8));
  y = int(std::clamp<int64_t>(int64_t(y) + int64_t(rows) * 8, 0, kRows * 8 - 8));
}

void Machine::Int33(Regs& r) {
  gate_.quiet = 0;  // a button seen by the program lets the next one in
  switch (r.ax) {
    case 0x0000:
      presenter_->MouseReset(*this);
      if (mouse_.installed) {
        r.ax = 0xFFFF;
        r.bx = 2;
        mouse_.x = kCols * 8 / 2;
        mouse_.y = kRows * 8 / 2;
        mouse_.in_use = true;
      } else {
        r.ax = 0;
      }
      break;
    case 0x0003:
      if (!mouse_.installed) break;
      presenter_->MouseRead(*this);
      r.bx = uint16_t(mouse_.buttons & 3);
      r.cx = uint16_t(mouse_.x);
      r.dx = uint16_t(mouse_.y);
      mouse_.buttons &= ~mouse_.release_on_read;
      mouse_.release_on_read = 0;
      mouse_.unseen = 0;
      break;
    case 0x0004:
      if (!mouse_.installed) break;
      mouse_.x = std::clamp<int>(r.cx, 0, kCols * 8 - 1);
      mouse_.y = std::clamp<int>(r.dx, 0, kRows * 8 - 1);
      break;
    default: break;
  }
}

}  // namespace pc
