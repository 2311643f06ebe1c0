// Cell encoder: runs of changed cells, SGR colours in DOS order, cursor moves and shape.
#include "platform/terminal/cell_encoder.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/codepage.h"

namespace pc::term {
namespace {

// DOS colours are blue-green-red from bit 0, ANSI colours red-green-blue.
constexpr uint8_t kAnsiOfDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr uint8_t kVga[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

void AppendNumber(std::string& out, int n) {
  char buf[12];
  std::snprintf(buf, sizeof buf, "%d", n);
  out += buf;
}

void AppendParam(std::string& sgr, int n) {
  if (!sgr.empty()) sgr += ';';
  AppendNumber(sgr, n);
}

bool IsBlank(uint8_t ch) { return ch == ' ' || ch == 0 || ch == 255; }

}  // namespace

CellEncoder::CellEncoder(TermCaps caps) : caps_(std::move(caps)) {}

void CellEncoder::Resize(int rows, int cols) {
  term_rows_ = std::max(rows, 0);
  term_cols_ = std::max(cols, 0);
  bool small = term_rows_ < kRows || term_cols_ < kCols;
  shown_rows_ = small ? std::clamp(term_rows_ - 1, 0, kRows) : kRows;
  shown_cols_ = std::min(term_cols_, kCols);
  Invalidate();
}

void CellEncoder::Invalidate() {
  invalid_ = true;
  pen_known_ = false;
  row_ = col_ = -1;
  cursor_shown_ = true;
  shape_ = -1;
}

std::string CellEncoder::Notice() const {
  char buf[120];
  std::snprintf(buf, sizeof buf, "Terminal is %d x %d, the screen 80 x 25: showing what fits",
                term_cols_, term_rows_);
  std::string text = buf;
  if (int(text.size()) > term_cols_) text.resize(size_t(std::max(term_cols_, 0)));
  return text;
}

CellEncoder::Pen CellEncoder::PenFor(uint8_t attr, bool mono) const {
  Pen p;
  p.blink = attr & 0x80;
  if (mono) {  // the monochrome adapter: normal, bright, underline, reverse, invisible
    if ((attr & 0x77) == 0) {
      p.fg = p.bg = 0;
    } else if ((attr & 0x77) == 0x70) {
      p.fg = 0;
      p.bg = 7;
    } else {
      p.fg = (attr & 8) ? 15 : 7;
      p.underline = (attr & 7) == 1;
    }
  } else {
    p.fg = attr & 0x0F;
    p.bg = (attr >> 4) & 7;
  }
  if (caps_.colors < 16 && !caps_.vga_rgb && p.fg >= 8) {
    p.bold = true;
    if (caps_.colors > 0) p.fg &= 7;
  }
  return p;
}

void CellEncoder::AppendColor(std::string& sgr, uint8_t dos, bool background) const {
  if (caps_.vga_rgb) {
    AppendParam(sgr, background ? 48 : 38);
    AppendParam(sgr, 2);
    for (uint8_t v : kVga[dos]) AppendParam(sgr, v);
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
  if (pen_known_ && p == pen_) return;
  std::string sgr;
  bool reset = !pen_known_ || (pen_.bold && !p.bold) || (pen_.blink && !p.blink) ||
               (pen_.underline && !p.underline);
  if (caps_.colors == 0) {  // no colours: brightness as bold, a lit background as reverse
    sgr = "0";
    if (p.fg >= 8) sgr += ";1";
    if (p.underline) sgr += ";4";
    if (p.blink) sgr += ";5";
    if (p.bg != 0 && p.bg != (p.fg & 7)) sgr += ";7";
  } else {
    if (reset) sgr = "0";
    if (p.bold && (reset || !pen_.bold)) AppendParam(sgr, 1);
    if (p.underline && (reset || !pen_.underline)) AppendParam(sgr, 4);
    if (p.blink && (reset || !pen_.blink)) AppendParam(sgr, 5);
    if (reset || p.fg != pen_.fg) AppendColor(sgr, p.fg, false);
    if (reset || p.bg != pen_.bg) AppendColor(sgr, p.bg, true);
  }
  out += "\x1b[";
  out += sgr;
  out += 'm';
  pen_ = p;
  pen_known_ = true;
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
  SetPen(PenFor(attr, mono), out);
  std::string bytes;
  bool graphics = false;
  Glyph(ch, bytes, graphics);
  if (graphics != graphics_) {
    out += graphics ? caps_.acs_on : caps_.acs_off;
    graphics_ = graphics;
  }
  out += bytes;
  ++col_;
  if (col_ >= term_cols_) col_ = -1;  // at the right margin terminals differ: the column is not known
}

// The cheapest way there: absolute, or relative from where the cursor is (line feeds and
// backspaces move without output processing, which raw mode turns off).
void CellEncoder::MoveTo(int row, int col, std::string& out) {
  if (row == row_ && col == col_) return;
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
  if (row_ >= 0) {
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
  out += best;
  row_ = row;
  col_ = col;
}

void CellEncoder::HideCursor(std::string& out) {
  if (!cursor_shown_) return;
  out += caps_.cursor_hide;
  cursor_shown_ = false;
}

void CellEncoder::Encode(const Frame& f, std::string& out) {
  if (f.mono != last_.mono) invalid_ = true;
  cells_written_ = 0;
  const bool all = invalid_;
  if (all) {
    HideCursor(out);
    out += "\x1b[0m\x1b[H\x1b[2J";
    pen_known_ = false;
    row_ = col_ = 0;
  }
  for (int r = 0; r < shown_rows_; ++r) {
    const uint8_t* now = f.cells.data() + r * kCols * 2;
    const uint8_t* was = last_.cells.data() + r * kCols * 2;
    auto changed = [&](int c) { return all || now[c * 2] != was[c * 2] || now[c * 2 + 1] != was[c * 2 + 1]; };
    for (int c = 0; c < shown_cols_; ++c) {
      if (!changed(c)) continue;
      HideCursor(out);
      // A short gap of unchanged cells in the pen already set costs less written again than skipped.
      if (row_ == r && col_ >= 0 && col_ < c) {
        int gap = c - col_;
        size_t move_cost = gap == 1 ? 3 : gap < 10 ? 4 : 5;
        std::string again;
        bool ok = gap <= 4;
        for (int g = col_; ok && g < c; ++g) {
          bool graphics = false;
          ok = pen_known_ && PenFor(now[g * 2 + 1], f.mono) == pen_;
          if (ok) Glyph(now[g * 2], again, graphics);
          ok = ok && graphics == graphics_;
        }
        if (ok && again.size() <= move_cost) {
          out += again;
          col_ = c;
        }
      }
      MoveTo(r, c, out);
      PutCell(now[c * 2], now[c * 2 + 1], f.mono, out);
      ++cells_written_;
    }
  }
  if (graphics_) {
    out += caps_.acs_off;
    graphics_ = false;
  }
  if (all && shown_rows_ < term_rows_ && (shown_rows_ < kRows || shown_cols_ < kCols) && term_cols_ > 0) {
    MoveTo(term_rows_ - 1, 0, out);
    SetPen(PenFor(0x70, false), out);
    std::string notice = Notice();
    out += notice;
    col_ = int(notice.size()) >= term_cols_ ? -1 : int(notice.size());
  }
  invalid_ = false;
  last_ = f;

  bool visible = f.cursor_visible && f.cursor_row < shown_rows_ && f.cursor_col < shown_cols_;
  if (!visible) {
    HideCursor(out);
    return;
  }
  int shape = f.cursor_block ? 1 : 0;
  const std::string& set = f.cursor_block ? caps_.cursor_block : caps_.cursor_underline;
  if (shape != shape_ && !set.empty()) out += set;
  shape_ = shape;
  MoveTo(f.cursor_row, f.cursor_col, out);
  if (!cursor_shown_) {
    out += caps_.cursor_show;
    cursor_shown_ = true;
  }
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
    if (e.graphics_) {
      out += caps_.acs_off;
      e.graphics_ = false;
    }
    out += "\x1b[0m\r\n";
    e.pen_known_ = false;
  }
  return out;
}

}  // namespace pc::term
