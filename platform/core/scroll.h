// A BIOS scroll of a window of the text screen, which a presenter may repeat on the terminal.
#pragma once
#include <cstdint>

namespace pc {

// Rows top..bottom and columns left..right (0-based, inclusive) moved up by lines, or down
// when lines is negative; the rows that come in are blanks in attr. A scroll by the window's
// height or more blanks it.
struct ScrollEvent {
  int top = 0, bottom = 0, left = 0, right = 0;
  int lines = 0;
  uint8_t attr = 0x07;
  bool operator==(const ScrollEvent&) const = default;
};

}  // namespace pc
