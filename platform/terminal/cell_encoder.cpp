// Cell encoder: runs of changed cells, SGR colours in DOS order, cursor moves and shape.
#include "platform/terminal/cell_encoder.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/core/codepage.h"
#include "platform/core/colours.h"

namespace pc::term {
namespace {

// DOS colours are blue-green-red from bit 0, ANSI colours red-green-blue.
constexpr uint8_t kAnsiOfDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Numbers are written for every way a run of cells could be drawn, to compare their lengths.
void AppendNumber(std::string& out, int n) {
  char buf[12];
  out.append(buf, size_t(std::to_chars(buf, buf + sizeof buf, n).ptr - buf));
}

void AppendParam(std::string& sgr, int n) {
  if (!sgr.empty()) sgr += ';';
  AppendNumber(sgr, n);
}

bool IsBlank(uint8_t ch) { return ch == ' ' || ch == 0 || ch == 255; }

// How light a colour looks: the grey level of its VGA colour.
constexpr int Grey(uint8_t dos) {
  const auto& v = kVgaColours[dos];
  return (299 * v[0] + 587 * v[1] + 114 * v[2]) / 1000;
}

}  // namespace

std::string NumberCap::With(int a) const {
  std::string s = before;
  AppendNumber(s, a + add);
  return s + after;
}

std::string NumberCap::With(int a, int b) const {
  std::string s = before;
  AppendNumber(s, a + add);
  s += between;
  AppendNumber(s, b + add);
  return s + after;
}

CellEncoder::CellEncoder(TermCaps caps) : caps_(std::move(caps)) {
  for (int mono = 0; mono < 2; ++mono)
    for (int attr = 0; attr < 256; ++attr) pens_[size_t(mono)][size_t(attr)] = LookFor(uint8_t(attr), mono != 0);
}

void CellEncoder::Resize(int rows, int cols) {
  term_rows_ = std::max(rows, 0);
  term_cols_ = std::max(cols, 0);
  shown_rows_ = std::min(term_rows_, kRows);
  shown_cols_ = std::min(term_cols_, kCols);
  notice_ = (term_rows_ < kRows || term_cols_ < kCols) && term_rows_ > 0 && term_cols_ > 0;
  erase_notice_ = false;
  Invalidate();
}

void CellEncoder::HideNotice() {
  if (!notice_) return;
  notice_ = false;
  const int row = term_rows_ - 1;
  if (row < shown_rows_) {
    for (int c = 0; c < kCols; ++c) st_.unknown[size_t(row * kCols + c)] = true;
  } else {
    erase_notice_ = true;
  }
}

int CellEncoder::DrawnRows() const { return notice_ ? std::min(shown_rows_, term_rows_ - 1) : shown_rows_; }

void CellEncoder::Invalidate() {
  st_.invalid = true;
  st_.pen_known = false;
  st_.row = st_.col = -1;
  st_.cursor_shown = true;
  st_.shape = -1;
  st_.region_top = st_.region_bottom = -1;
}

std::string CellEncoder::Notice() const {
  char buf[120];
  std::snprintf(buf, sizeof buf, "Terminal is %d x %d, the screen 80 x 25: showing what fits",
                term_cols_, term_rows_);
  std::string text = buf;
  if (int(text.size()) > term_cols_) text.resize(size_t(std::max(term_cols_, 0)));
  return text;
}

std::string CellEncoder::RegionReset() const {
  if (!caps_.scroll_region.present || term_rows_ < 1) return {};
  if (st_.region_top == 0 && st_.region_bottom == term_rows_ - 1) return {};
  return caps_.scroll_region.With(0, term_rows_ - 1);
}

CellEncoder::Pen CellEncoder::ColoursFor(uint8_t attr, bool mono) {
  const CellColours c = AttributeColours(attr, mono);
  Pen p;
  p.fg = c.fg;
  p.bg = c.bg;
  p.blink = c.blink;
  p.underline = c.underline;
  return p;
}

// Without colours the look is by brightness alone: reverse video where the background is
// lighter than the foreground, bold for a bright foreground (fg 15), reverse as bg 7.
CellEncoder::Pen CellEncoder::LookFor(uint8_t attr, bool mono) const {
  Pen p = ColoursFor(attr, mono);
  if (caps_.colors == 0) {
    Pen look;
    look.fg = p.fg >= 8 ? 15 : 7;
    look.bg = Grey(p.bg) > Grey(p.fg) ? 7 : 0;
    look.blink = p.blink;
    look.underline = p.underline;
    return look;
  }
  if (caps_.colors < 16 && !caps_.vga_rgb && p.fg >= 8) {
    p.bold = true;
    if (caps_.colors > 0) p.fg &= 7;
  }
  return p;
}

// Without colours a character drawn in its own background colour is not seen: a blank.
uint8_t CellEncoder::ShownChar(uint8_t ch, uint8_t attr, bool mono) const {
  if (caps_.colors != 0) return ch;
  Pen p = ColoursFor(attr, mono);
  return p.fg == p.bg ? uint8_t(' ') : ch;
}

// A blank shows only its background: its foreground, brightness and blinking are not seen.
bool CellEncoder::Blank(uint8_t ch, uint8_t attr, bool mono) const {
  return caps_.colors > 0 && IsBlank(ch) && !PenFor(attr, mono).underline;
}

bool CellEncoder::SameLook(const uint8_t* a, const uint8_t* b, bool mono) const {
  if (a[0] == b[0] && a[1] == b[1]) return true;
  return Blank(a[0], a[1], mono) && Blank(b[0], b[1], mono) && PenFor(a[1], mono).bg == PenFor(b[1], mono).bg;
}

// Whether the pen set draws the cell as it should be.
bool CellEncoder::PenFits(uint8_t ch, uint8_t attr, bool mono) const {
  if (!st_.pen_known) return false;
  Pen p = PenFor(attr, mono);
  if (p == st_.pen) return true;
  return Blank(ch, attr, mono) && st_.pen.bg == p.bg && !st_.pen.underline;
}

void CellEncoder::AppendColor(std::string& sgr, uint8_t dos, bool background) const {
  if (caps_.vga_rgb) {
    AppendParam(sgr, background ? 48 : 38);
    AppendParam(sgr, 2);
    for (uint8_t v : kVgaColours[dos]) AppendParam(sgr, v);
    return;
  }
  if (background) {
    AppendParam(sgr, 40 + kAnsiOfDos[dos & 7]);
  } else if (dos >= 8 && caps_.colors >= 16) {
    AppendParam(sgr, 90 + kAnsiOfDos[dos & 7]);
  } else {
    AppendParam(sgr, 30 + kAnsiOfDos[dos & 7]);
  }
}

void CellEncoder::SetPen(const Pen& p, std::string& out) {
  if (st_.pen_known && p == st_.pen) return;
  const Pen& was = st_.pen;
  std::string sgr;
  bool reset = !st_.pen_known || (was.bold && !p.bold) || (was.blink && !p.blink) ||
               (was.underline && !p.underline);
  if (caps_.colors == 0) {  // no colours: bold, underline, blink and reverse video only
    sgr = "0";
    if (p.fg >= 8) sgr += ";1";
    if (p.underline) sgr += ";4";
    if (p.blink) sgr += ";5";
    if (p.bg != 0) sgr += ";7";
  } else {
    if (reset) sgr = "0";
    if (p.bold && (reset || !was.bold)) AppendParam(sgr, 1);
    if (p.underline && (reset || !was.underline)) AppendParam(sgr, 4);
    if (p.blink && (reset || !was.blink)) AppendParam(sgr, 5);
    if (reset || p.fg != was.fg) AppendColor(sgr, p.fg, false);
    if (reset || p.bg != was.bg) AppendColor(sgr, p.bg, true);
  }
  out += "\x1b[";
  out += sgr;
  out += 'm';
  st_.pen = p;
  st_.pen_known = true;
}

// Erases fill in the background only; blinking and underline are left off so that no
// terminal carries them into the erased cells.
void CellEncoder::SetErasePen(uint8_t attr, bool mono, std::string& out) {
  Pen p = PenFor(attr, mono);
  if (st_.pen_known && st_.pen.bg == p.bg && !st_.pen.blink && !st_.pen.underline) return;
  p.blink = p.underline = false;
  if (st_.pen_known && !st_.pen.blink && !st_.pen.underline) {  // the foreground is not seen: kept
    p.fg = st_.pen.fg;
    p.bold = st_.pen.bold;
  }
  SetPen(p, out);
}

void CellEncoder::Glyph(uint8_t ch, std::string& bytes, bool& graphics) const {
  graphics = false;
  if (caps_.utf8) {
    AppendUtf8(bytes, Cp437ToUnicode(ch));
    return;
  }
  if (char dec = Cp437ToDecGraphics(ch); dec && caps_.acs[uint8_t(dec)]) {
    graphics = true;
    bytes += caps_.acs[uint8_t(dec)];
    return;
  }
  bytes += Cp437ToAscii(ch);
}

void CellEncoder::PutCell(uint8_t ch, uint8_t attr, bool mono, std::string& out) {
  if (!PenFits(ch, attr, mono)) SetPen(PenFor(attr, mono), out);
  std::string bytes;
  bool graphics = false;
  Glyph(ShownChar(ch, attr, mono), bytes, graphics);
  if (graphics != st_.graphics) {
    out += graphics ? caps_.acs_on : caps_.acs_off;
    st_.graphics = graphics;
  }
  out += bytes;
  ++st_.col;
  if (st_.col >= term_cols_) st_.col = -1;  // at the right margin terminals differ: the column is not known
}

// Relative moves between rows stop at the margins of a scroll region, and a line feed on its
// last row scrolls it: they are used only where no margin lies between the two rows.
bool CellEncoder::RelativeRowsOk(int from, int to) const {
  if (!caps_.scroll_region.present) return true;
  if (st_.region_top < 0) return false;
  auto zone = [&](int row) { return row < st_.region_top ? 0 : row <= st_.region_bottom ? 1 : 2; };
  return zone(from) == zone(to);
}

// The cheapest way there: absolute, or relative from where the cursor is (line feeds and
// backspaces move without output processing, which raw mode turns off).
std::string CellEncoder::MoveText(int row, int col) const {
  const int row_ = st_.row, col_ = st_.col;
  if (row == row_ && col == col_) return {};
  auto csi = [](int n, char final) {
    std::string s = "\x1b[";
    if (n != 1) AppendNumber(s, n);
    return s + final;
  };
  std::string best = "\x1b[";
  if (row > 0 || col > 0) AppendNumber(best, row + 1);
  if (col > 0) {
    best += ';';
    AppendNumber(best, col + 1);
  }
  best += 'H';
  if (row_ >= 0 && (row == row_ || RelativeRowsOk(row_, row))) {
    std::string v;
    if (row > row_) v = row - row_ <= 3 ? std::string(size_t(row - row_), '\n') : csi(row - row_, 'B');
    else if (row < row_) v = csi(row_ - row, 'A');
    std::string h;
    if (col != col_) {
      h = csi(col + 1, 'G');
      auto take = [&](std::string other) {
        if (other.size() < h.size()) h = std::move(other);
      };
      if (col == 0) take("\r");
      if (col_ >= 0 && col > col_) take(csi(col - col_, 'C'));
      if (col_ >= 0 && col < col_) take(col_ - col <= 4 ? std::string(size_t(col_ - col), '\b') : csi(col_ - col, 'D'));
    }
    if (v.size() + h.size() < best.size()) best = h + v;
  }
  return best;
}

void CellEncoder::MoveTo(int row, int col, std::string& out) {
  std::string move = MoveText(row, col);
  if (move.empty()) return;
  out += move;
  st_.row = row;
  st_.col = col;
  st_.moved = true;
}

bool CellEncoder::Changed(const Frame& f, int r, int c) const {
  size_t i = size_t(r * kCols + c);
  return st_.unknown[i] || !SameLook(st_.last.cells.data() + i * 2, f.cells.data() + i * 2, f.mono);
}

void CellEncoder::Know(const Frame& f, int r, int c) {
  size_t i = size_t(r * kCols + c);
  st_.last.cells[i * 2] = f.cells[i * 2];
  st_.last.cells[i * 2 + 1] = f.cells[i * 2 + 1];
  st_.unknown[i] = false;
}

void CellEncoder::ClearScreen(const Frame& f, bool coloured, std::string& out) {
  // The colour of the most blanks: the clear paints it, and those blanks need no drawing.
  int count[8] = {};
  int attr_of[8] = {};
  if (coloured) {
    for (int r = 0; r < shown_rows_; ++r)
      for (int c = 0; c < shown_cols_; ++c) {
        const uint8_t* cell = f.cells.data() + (r * kCols + c) * 2;
        if (!Blank(cell[0], cell[1], f.mono)) continue;
        int bg = PenFor(cell[1], f.mono).bg & 7;
        if (count[bg]++ == 0) attr_of[bg] = cell[1];
      }
  }
  int bg = int(std::max_element(count, count + 8) - count);
  const std::string& clear = caps_.clear.empty() ? std::string("\x1b[H\x1b[2J") : caps_.clear;
  if (count[bg] > 0) {
    SetErasePen(uint8_t(attr_of[bg]), f.mono, out);
    out += clear;
    for (size_t i = 0; i < size_t(kRows * kCols); ++i) {
      st_.last.cells[i * 2] = ' ';
      st_.last.cells[i * 2 + 1] = uint8_t(attr_of[bg]);
    }
    st_.unknown.reset();
  } else {
    out += "\x1b[0m";
    out += clear;
    st_.pen_known = false;
    st_.unknown.set();
  }
  st_.last.mono = f.mono;
  st_.row = st_.col = 0;
  st_.moved = true;
}

// A BIOS scroll of whole rows as the terminal's own scroll, the copy of the screen shifted
// with it: a scroll region and line feeds or reverse index, or deleted and inserted lines.
void CellEncoder::TerminalScroll(const ScrollEvent& s, bool mono, std::string& out) {
  const bool up = s.lines > 0;
  const int n = up ? s.lines : -s.lines;
  const int top = s.top, bottom = s.bottom, height = bottom - top + 1;
  if (s.left != 0 || s.right != kCols - 1 || n == 0 || n >= height || top < 0 || bottom >= DrawnRows() ||
      shown_cols_ < kCols)
    return;
  auto times = [](const std::string& one, const NumberCap& many, int k) {
    std::string each;
    if (!one.empty())
      for (int i = 0; i < k; ++i) each += one;
    if (many.present && (each.empty() || many.With(k).size() < each.size())) return many.With(k);
    return each;
  };
  const State saved = st_;
  // By a scroll region.
  std::string by_region;
  const std::string& one = up ? caps_.scroll_up : caps_.scroll_down;
  const NumberCap& many = up ? caps_.scroll_up_n : caps_.scroll_down_n;
  std::string lines = times(one, many, n);
  bool region_ok = !lines.empty() && (caps_.scroll_region.present ||
                                      (top == 0 && bottom == term_rows_ - 1));
  if (region_ok) {
    if (caps_.scroll_region.present && (st_.region_top != top || st_.region_bottom != bottom)) {
      by_region = caps_.scroll_region.With(top, bottom);
      st_.row = st_.col = -1;
      st_.region_top = top;
      st_.region_bottom = bottom;
    }
    MoveTo(up ? bottom : top, 0, by_region);
    by_region += lines;
  }
  const State after_region = st_;
  st_ = saved;
  // By deleting and inserting lines, which works only within a scroll region of the whole screen.
  std::string by_lines;
  bool full = !caps_.scroll_region.present || (st_.region_top == 0 && st_.region_bottom == term_rows_ - 1);
  std::string del = times(caps_.delete_row, caps_.delete_rows, n);
  std::string ins = times(caps_.insert_row, caps_.insert_rows, n);
  bool lines_ok = full && !del.empty() && !ins.empty();
  if (lines_ok) {
    if (up) {
      MoveTo(top, 0, by_lines);
      by_lines += del;
      if (bottom < term_rows_ - 1) {
        MoveTo(bottom - n + 1, 0, by_lines);
        by_lines += ins;
      }
    } else {
      if (bottom < term_rows_ - 1) {
        MoveTo(bottom - n + 1, 0, by_lines);
        by_lines += del;
      }
      MoveTo(top, 0, by_lines);
      by_lines += ins;
    }
  }
  if (!region_ok && !lines_ok) {
    st_ = saved;
    return;
  }
  if (!lines_ok || (region_ok && by_region.size() <= by_lines.size())) {
    st_ = after_region;
    by_lines = by_region;
  }
  // What fills the rows that come in: the pen's background where the terminal erases in it
  // (and nothing lies right of the 80 columns to be painted), the default colours otherwise.
  const bool fill_known = caps_.bce && caps_.colors > 0 && term_cols_ == kCols;
  std::string pen;
  if (fill_known) {
    SetErasePen(s.attr, mono, pen);
  } else if (caps_.bce) {
    pen = "\x1b[0m";
    st_.pen_known = false;
  }
  out += pen;
  out += by_lines;
  st_.moved = true;
  // The copy shifts with the terminal.
  auto move_row = [&](int to, int from) {
    std::memcpy(st_.last.cells.data() + to * kCols * 2, st_.last.cells.data() + from * kCols * 2, kCols * 2);
    for (int c = 0; c < kCols; ++c) st_.unknown[size_t(to * kCols + c)] = st_.unknown[size_t(from * kCols + c)];
  };
  if (up) {
    for (int r = top; r + n <= bottom; ++r) move_row(r, r + n);
  } else {
    for (int r = bottom; r - n >= top; --r) move_row(r, r - n);
  }
  const int first = up ? bottom - n + 1 : top;
  for (int r = first; r < first + n; ++r)
    for (int c = 0; c < kCols; ++c) {
      size_t i = size_t(r * kCols + c);
      st_.last.cells[i * 2] = ' ';
      st_.last.cells[i * 2 + 1] = s.attr;
      st_.unknown[i] = !fill_known;
    }
}

// Blanks of one background from column c, written as an erase of the rest of the line, an
// erase of n cells, or a blank repeated, where that is shorter than writing them.
int CellEncoder::EraseRun(const Frame& f, int r, int c, std::string& out) {
  const uint8_t* row = f.cells.data() + r * kCols * 2;
  if (!Blank(row[c * 2], row[c * 2 + 1], f.mono)) return c;
  const bool erase = caps_.bce;
  const bool repeat = caps_.repeat.present;
  if (!erase && !repeat) return c;
  const uint8_t bg = PenFor(row[c * 2 + 1], f.mono).bg;
  int end = c;  // the blanks of that background from c
  while (end < shown_cols_ && Blank(row[end * 2], row[end * 2 + 1], f.mono) &&
         PenFor(row[end * 2 + 1], f.mono).bg == bg)
    ++end;
  int last = c;  // the last changed cell among them
  for (int k = c; k < end; ++k)
    if (Changed(f, r, k)) last = k;
  bool more = false;  // changed cells after the run: the cursor must go there
  for (int k = end; k < shown_cols_ && !more; ++k) more = Changed(f, r, k);
  const int n = last - c + 1;
  size_t best = size_t(n);  // written as blanks
  enum { Write, Line, Chars, Repeat } how = Write;
  if (erase && !caps_.erase_line.empty() && end == shown_cols_ && shown_cols_ == term_cols_ &&
      caps_.erase_line.size() < best) {
    best = caps_.erase_line.size();
    how = Line;
  }
  if (erase && caps_.erase_cells.present && n > 1) {
    size_t cost = caps_.erase_cells.With(n).size() + (more ? 4 : 0);
    if (cost < best) {
      best = cost;
      how = Chars;
    }
  }
  if (repeat && n > 1 && st_.graphics == false) {
    size_t cost = 1 + caps_.repeat.With(n - 1).size();
    if (cost < best) {
      best = cost;
      how = Repeat;
    }
  }
  if (how == Write) return c;
  MoveTo(r, c, out);
  int done = how == Line ? end : last + 1;
  for (int k = c; k < done; ++k)
    if (Changed(f, r, k)) ++st_.cells_written;
  if (how == Repeat) {
    PutCell(row[c * 2], row[c * 2 + 1], f.mono, out);
    out += caps_.repeat.With(n - 1);
    st_.col = c + n >= term_cols_ ? -1 : c + n;
  } else {
    SetErasePen(row[c * 2 + 1], f.mono, out);
    out += how == Line ? caps_.erase_line : caps_.erase_cells.With(n);
    st_.moved = true;
  }
  for (int k = c; k < done; ++k) Know(f, r, k);
  return done;
}

// After the cell at c is written: the same cell again to its right as a repeat, where shorter.
int CellEncoder::RepeatRun(const Frame& f, int r, int c, std::string& out) {
  if (!caps_.repeat.present) return c + 1;
  const uint8_t* row = f.cells.data() + r * kCols * 2;
  int end = c + 1;
  while (end < shown_cols_ && row[end * 2] == row[c * 2] && row[end * 2 + 1] == row[c * 2 + 1]) ++end;
  int last = c;
  for (int k = c + 1; k < end; ++k)
    if (Changed(f, r, k)) last = k;
  const int n = last - c;
  if (n < 1) return c + 1;
  std::string glyph;
  bool graphics = false;
  Glyph(ShownChar(row[c * 2], row[c * 2 + 1], f.mono), glyph, graphics);
  // Only a character of one byte: some terminals that repeat (tmux) repeat no other.
  if (glyph.size() != 1 || uint8_t(glyph[0]) >= 0x80 || graphics) return c + 1;
  std::string tail = caps_.repeat.With(n);
  if (tail.size() >= glyph.size() * size_t(n)) return c + 1;
  out += tail;
  for (int k = c + 1; k <= last; ++k) {
    if (Changed(f, r, k)) ++st_.cells_written;
    Know(f, r, k);
  }
  st_.col = last + 1 >= term_cols_ ? -1 : last + 1;
  return last + 1;
}

void CellEncoder::DrawRow(const Frame& f, int r, std::string& out) {
  const uint8_t* now = f.cells.data() + r * kCols * 2;
  for (int c = 0; c < shown_cols_; ++c) {
    if (!Changed(f, r, c)) continue;
    // A short gap of unchanged cells in the pen already set costs less written again than skipped.
    if (st_.row == r && st_.col >= 0 && st_.col < c) {
      int gap = c - st_.col;
      size_t move_cost = gap == 1 ? 3 : gap < 10 ? 4 : 5;
      std::string again;
      bool ok = gap <= 4;
      for (int g = st_.col; ok && g < c; ++g) {
        bool graphics = false;
        ok = PenFits(now[g * 2], now[g * 2 + 1], f.mono);
        if (ok) Glyph(ShownChar(now[g * 2], now[g * 2 + 1], f.mono), again, graphics);
        ok = ok && graphics == st_.graphics;
      }
      if (ok && again.size() <= move_cost) {
        out += again;
        st_.col = c;
      }
    }
    if (int done = EraseRun(f, r, c, out); done > c) {
      c = done - 1;
      continue;
    }
    MoveTo(r, c, out);
    PutCell(now[c * 2], now[c * 2 + 1], f.mono, out);
    Know(f, r, c);
    ++st_.cells_written;
    c = RepeatRun(f, r, c, out) - 1;
  }
}

void CellEncoder::EncodeWay(const Frame& f, std::span<const ScrollEvent> scrolls, Way way, std::string& out) {
  const bool all = st_.invalid;
  const bool colour_clear = caps_.bce && caps_.colors > 0 && term_rows_ == kRows && term_cols_ == kCols;
  if (all) {
    if (std::string reset = RegionReset(); !reset.empty()) {
      out += reset;
      st_.region_top = 0;
      st_.region_bottom = term_rows_ - 1;
    }
    ClearScreen(f, colour_clear, out);
  } else if (way.clear) {
    ClearScreen(f, true, out);
  }
  if (way.scrolls)
    for (const ScrollEvent& s : scrolls) TerminalScroll(s, f.mono, out);
  const int drawn = DrawnRows();
  for (int r = 0; r < drawn; ++r) DrawRow(f, r, out);
  if (st_.graphics) {
    out += caps_.acs_off;
    st_.graphics = false;
  }
  if (all && notice_) {
    MoveTo(term_rows_ - 1, 0, out);
    SetPen(PenFor(0x70, false), out);
    std::string notice = Notice();
    out += notice;
    st_.col = int(notice.size()) >= term_cols_ ? -1 : int(notice.size());
  }
  if (erase_notice_) {  // below the screen: nothing of it lies under the notice
    MoveTo(term_rows_ - 1, 0, out);
    SetPen(PenFor(0x07, false), out);
    if (!caps_.erase_line.empty()) {
      out += caps_.erase_line;
    } else {
      out += std::string(size_t(std::min<int>(int(Notice().size()), term_cols_ - 1)), ' ');
      st_.row = st_.col = -1;
    }
  }
  // The rows not drawn (under the notice) are known as unknown, and drawn once it goes.
  std::bitset<kRows * kCols> still_unknown;
  for (int r = drawn; r < shown_rows_; ++r)
    for (int c = 0; c < kCols; ++c) still_unknown[size_t(r * kCols + c)] = true;
  st_.invalid = false;
  st_.last = f;
  st_.unknown = still_unknown;
}

// The cursor hidden first when the frame moves it over the screen, or the program hides it;
// then the cells, then the cursor where the program has it.
void CellEncoder::FinishFrame(const Frame& f, std::string& body, std::string& out) {
  const bool visible = f.cursor_visible && f.cursor_row < shown_rows_ && f.cursor_col < shown_cols_;
  // Cells written from the cursor on, the cursor left where they end, as typing does: no
  // hiding. Nor for a frame short enough to reach the terminal in one read, which it takes in
  // before it shows the cursor again.
  const bool typed = !st_.moved && f.cursor_row == st_.row && f.cursor_col == st_.col;
  const bool one_read = body.size() <= caps_.whole_frame_bytes;
  if (st_.cursor_shown && (!visible || (!body.empty() && !typed && !one_read))) {
    out += caps_.cursor_hide;
    st_.cursor_shown = false;
  }
  out += body;
  if (!visible) return;
  int shape = f.cursor_block ? 1 : 0;
  const std::string& set = f.cursor_block ? caps_.cursor_block : caps_.cursor_underline;
  if (shape != st_.shape && !set.empty()) out += set;
  st_.shape = shape;
  MoveTo(f.cursor_row, f.cursor_col, out);
  if (!st_.cursor_shown) {
    out += caps_.cursor_show;
    st_.cursor_shown = true;
  }
}

void CellEncoder::Encode(const Frame& f, std::span<const ScrollEvent> scrolls, std::string& out) {
  if (f.mono != st_.last.mono) st_.invalid = true;
  st_.cells_written = 0;
  st_.moved = false;
  Way ways[3];
  int count = 1;
  if (!st_.invalid) {
    bool whole_rows = false;
    for (const ScrollEvent& s : scrolls) whole_rows = whole_rows || (s.left == 0 && s.right == kCols - 1);
    if (whole_rows) ways[count++].scrolls = true;
    if (caps_.bce && caps_.colors > 0 && term_rows_ == kRows && term_cols_ == kCols) ways[count++].clear = true;
  }
  const State start = st_;
  std::string best;
  State best_state;
  for (int i = 0; i < count; ++i) {
    // A frame that changes little is not drawn anew after a clear: that way cannot be shorter.
    if (i > 0 && ways[i].clear && best.size() <= LeastAfterClear(f)) continue;
    st_ = start;
    std::string body, bytes;
    EncodeWay(f, scrolls, ways[i], body);
    FinishFrame(f, body, bytes);
    if (i == 0 || bytes.size() < best.size()) {
      best = std::move(bytes);
      best_state = st_;
    }
  }
  st_ = best_state;
  erase_notice_ = false;
  out += best;
}

// The fewest bytes a frame drawn after a clear can take: one for each run of a character that
// is not a blank (a run of one character may go as a repeat).
size_t CellEncoder::LeastAfterClear(const Frame& f) const {
  size_t least = 0;
  for (int r = 0; r < shown_rows_; ++r) {
    const uint8_t* row = f.cells.data() + r * kCols * 2;
    for (int c = 0; c < shown_cols_; ++c) {
      const uint8_t* cell = row + c * 2;
      if (IsBlank(cell[0])) continue;
      if (c == 0 || cell[0] != cell[-2] || cell[1] != cell[-1]) ++least;
    }
  }
  return least;
}

std::string CellEncoder::RowsForExit(const Frame& f, int last_row) const {
  CellEncoder e(caps_);
  e.term_cols_ = term_cols_;
  std::string out;
  int cols = std::min(term_cols_, kCols);
  for (int r = 0; r <= std::min(last_row, kRows - 1); ++r) {
    const uint8_t* row = f.cells.data() + r * kCols * 2;
    int end = cols;  // blanks on black at the end of a row are left off
    while (end > 0 && IsBlank(row[(end - 1) * 2]) && (row[(end - 1) * 2 + 1] & 0x70) == 0) --end;
    for (int c = 0; c < end; ++c) e.PutCell(row[c * 2], row[c * 2 + 1], f.mono, out);
    if (e.st_.graphics) {
      out += caps_.acs_off;
      e.st_.graphics = false;
    }
    out += "\x1b[0m\r\n";
    e.st_.pen_known = false;
  }
  return out;
}

}  // namespace pc::term
