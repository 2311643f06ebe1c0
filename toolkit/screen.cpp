// Direct writes to the text buffer: rectangles, saves, restores, and the framed window.
#include "toolkit/screen.h"

#include <algorithm>

#include "console/machine_access.h"
#include "console/timing.h"
#include "toolkit/frames.h"

namespace {

// Every routine works out the buffer segment and row width afresh, as the screen may change mode.
struct Screen {
  pc::Memory& mem;
  uint16_t seg;
  int cols;
  explicit Screen(Console& c)
      : mem(ConMemory(c)),
        seg(mem.Byte(pc::seg::kBiosData, pc::bda::kVideoMode) == 7 ? pc::seg::kMonoText
                                                                   : pc::seg::kColorText),
        cols(mem.Word(pc::seg::kBiosData, pc::bda::kColumns)) {}
  // Rows and columns count from 1 and a cell takes two bytes: on an 80-column screen, row 2,
  // column 3 is (80 + 2) * 2 = 164.
  uint16_t At(int row, int col) const { return uint16_t(((row - 1) * cols + (col - 1)) * 2); }
  // The character goes in the cell's first byte, its attribute in the second.
  void Put(int row, int col, int ch, int attr) {
    mem.SetByte(seg, At(row, col), uint8_t(ch));
    mem.SetByte(seg, uint16_t(At(row, col) + 1), uint8_t(attr));
  }
};

// Odd shadow kinds fall to the left, even ones to the right.
bool LeftShadow(int shadow) { return (shadow & 1) != 0; }

// Copies row by row, character and attribute bytes together. PutArea reads the same order, so it
// needs the same rows and cols to put the area back. A larger buffer keeps its size.
void SaveArea(Screen& s, int row, int col, int rows, int cols, std::string& buffer) {
  size_t need = size_t(std::max(rows, 0)) * size_t(std::max(cols, 0)) * 2;
  if (buffer.size() < need) buffer.resize(need);  // never write past the caller's buffer
  size_t k = 0;
  for (int r = 0; r < rows; ++r)
    for (int i = 0; i < cols * 2; ++i) buffer[k++] = char(s.mem.Byte(s.seg, uint16_t(s.At(row + r, col) + i)));
}

void PutArea(Screen& s, int row, int col, int rows, int cols, const std::string& buffer) {
  size_t k = 0;
  for (int r = 0; r < rows; ++r)
    for (int i = 0; i < cols * 2; ++i, ++k) {
      // A short buffer ends the copy and leaves the remaining cells as they are; an empty one
      // changes nothing.
      if (k >= buffer.size()) return;
      s.mem.SetByte(s.seg, uint16_t(s.At(row + r, col) + i), uint8_t(buffer[k]));
    }
}

// f must hold six characters: top left, top right, bottom left and bottom right corners, then the
// vertical and the horizontal line. All four edges are inclusive.
void DrawBox(Console& c, const std::string& f, int l, int t, int r, int b, int interior, int frame) {
  Screen s(c);
  s.Put(b, r, f[3], frame);
  s.Put(b, l, f[2], frame);
  s.Put(t, r, f[1], frame);
  s.Put(t, l, f[0], frame);
  for (int x = l + 1; x <= r - 1; ++x) s.Put(t, x, f[5], frame);
  for (int x = l + 1; x <= r - 1; ++x) s.Put(b, x, f[5], frame);
  for (int y = t + 1; y <= b - 1; ++y) s.Put(y, l, f[4], frame);
  for (int y = t + 1; y <= b - 1; ++y) s.Put(y, r, f[4], frame);
  // Needs at least one cell inside the frame. FillRect raises 0 rows to 1, so without this test a
  // two-row box would have its bottom line overwritten.
  if (b - t >= 2 && r - l >= 2) FillRect(c, t + 1, l + 1, b - t - 1, r - l - 1, ' ', interior);
}

// The zoom pause: about 5 microseconds a count, and the step is shown.
void ZoomPause(Console& c, int delay) {
  // A delay of 500 gives 0.0025 seconds for each zoom step.
  if (delay > 0) ConPause(c, delay * 5e-6);
}

}  // namespace

void FillRect(Console& c, int row, int col, int rows, int cols, int ch, int attr) {
  Screen s(c);
  // Fewer than one row counts as one, whereas cols below 1 draws nothing.
  rows = std::max(rows, 1);
  for (int r = 0; r < rows; ++r)
    for (int i = 0; i < cols; ++i) s.Put(row + r, col + i, ch, attr);
}

void PaintRect(Console& c, int row, int col, int rows, int cols, int attr) {
  Screen s(c);
  rows = std::max(rows, 1);
  for (int r = 0; r < rows; ++r)
    for (int i = 0; i < cols; ++i) s.mem.SetByte(s.seg, uint16_t(s.At(row + r, col + i) + 1), uint8_t(attr));
}

// Takes the box's own position and size and widens them as PaintWindow did when saving. A 5 by 20
// box at column 10 with a left shadow is put back as 6 by 22 from column 8.
void RestoreRect(Console& c, int row, int col, int rows, int cols, int shadow, const std::string& buffer) {
  Screen s(c);
  if (shadow != 0) {
    rows += 1;
    cols += 2;
    if (LeftShadow(shadow)) col -= 2;
  }
  PutArea(s, row, col, rows, cols, buffer);
}

void WriteAt(Console& c, int row, int col, std::string_view text, int attr) {
  Screen s(c);
  // The offset simply runs on, so text longer than the row continues at the start of the next one.
  uint16_t off = s.At(row, col);
  for (char ch : text) {
    s.mem.SetByte(s.seg, off++, uint8_t(ch));
    s.mem.SetByte(s.seg, off++, uint8_t(attr));
  }
}

void ShiftRect(Console& c, int direction, std::string& buffer, int row, int col, int rows, int cols) {
  Screen s(c);
  // The whole area is read before any of it is written, as source and target overlap. The row
  // moved away from keeps its old content, and buffer ends up holding the unshifted area.
  SaveArea(s, row, col, rows, cols, buffer);
  PutArea(s, direction == 'D' ? row + 1 : row - 1, col, rows, cols, buffer);
}

// A shadow adds one row and two columns: 5 by 20 needs 200 bytes without one and 6 * 22 * 2 = 264
// with one.
int SaveBytes(int rows, int cols, int shadow) {
  if (shadow != 0) {
    rows += 1;
    cols += 2;
  }
  return rows * cols * 2;
}

void PaintWindow(Console& c, int delay, std::string_view frame, int left, int top, int right1,
                 int bottom1, int interior_attr, int frame_attr, int zoom, int shadow_attr,
                 int shadow, std::string& save) {
  std::string f(frame.substr(0, 6));
  f.resize(6, ' ');
  const int right = right1 - 1, bottom = bottom1 - 1;
  const int width = right - left + 1, height = bottom - top + 1;

  // An empty save asks for no saving, so a caller that wants the background back must pass a
  // non-empty string. This has to happen before anything is drawn.
  if (!save.empty()) {
    Screen s(c);
    if (shadow == 0) SaveArea(s, top, left, height, width, save);
    else if (LeftShadow(shadow)) SaveArea(s, top, left - 2, height + 1, width + 2, save);
    else SaveArea(s, top, left, height + 1, width + 2, save);
  }

  if (zoom == 1) {
    const int cx = right - (right - left) / 2, cy = bottom - (bottom - top) / 2;
    // Starts from a 3 by 3 box round the centre and grows it by 3 columns and 1 row on each side
    // per step, clamped to the final edges. For columns 10 to 29 the centre is 20, and the steps
    // draw 16-24, 13-27 and 10-29.
    int l = cx - 1, t = cy - 1, r = cx + 1, b = cy + 1;
    do {
      ZoomPause(c, delay);
      l = std::max(l - 3, left);
      r = std::min(r + 3, right);
      t = std::max(t - 1, top);
      b = std::min(b + 1, bottom);
      DrawBox(c, f, l, t, r, b, interior_attr, frame_attr);
    } while (l != left || r != right || t != top || b != bottom);
    ZoomPause(c, delay);
  }
  DrawBox(c, f, left, top, right, bottom, interior_attr, frame_attr);

  if (shadow < 1 || shadow > 10) return;
  const int block = ShadowCharacter(shadow);
  auto shade = [&](int row, int col, int rows, int cols) {
    // Needed because PaintRect and FillRect would draw one row even when asked for none, as for
    // the side shadow of a one-row box.
    if (rows < 1 || cols < 1) return;
    // With no shadow character only the colours change, so the text underneath stays readable.
    if (block == 0) PaintRect(c, row, col, rows, cols, shadow_attr);
    else FillRect(c, row, col, rows, cols, block, shadow_attr);
  };
  // Both forms stay within the extra row and two columns saved above. On the left, the side strip
  // runs down to the row below the box; on the right it stops at the bottom line, and the lower
  // strip covers the corner.
  if (LeftShadow(shadow)) {
    shade(top + 1, left - 2, height, 2);
    shade(bottom + 1, left - 2, 1, width);
  } else {
    shade(top + 1, right + 1, height - 1, 2);
    shade(bottom + 1, left + 2, 1, width);
  }
}
