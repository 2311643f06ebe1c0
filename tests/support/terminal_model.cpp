// The terminal model: printing with wrap, cursor moves, erases, scroll regions, SGR.
#include "support/terminal_model.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/core/codepage.h"

namespace termmodel {
namespace {

// Plays the bytes sent to a terminal onto a grid of cells, and checks the result against a PC
// frame. Feed splits the stream into characters, controls and escape sequences; Print, Csi and Sgr
// then change the shared cursor, pen, scroll region and cells. A sequence cut off at the end of
// one Feed waits for the next. Sequences the model does not know are recorded, and Difference
// reports them before it looks at a cell. Expected translates a PC cell into terminal colours, and
// SameLook compares by appearance, not by attribute flags.
std::vector<int> Numbers(const std::string& params) {
  std::vector<int> out;
  std::string digits;
  for (char ch : params) {
    if (ch >= '0' && ch <= '9') {
      digits += ch;
    } else if (ch == ';' || ch == ':') {
      // An empty field counts as 0, so "5;;7" gives 5, 0, 7.
      out.push_back(digits.empty() ? 0 : std::atoi(digits.c_str()));
      digits.clear();
    }
  }
  // The last field has no separator after it and is added here. Empty parameters therefore give a
  // single 0, which makes a bare SGR a reset.
  out.push_back(digits.empty() ? 0 : std::atoi(digits.c_str()));
  return out;
}

// Applies while the line-drawing character set is selected, where a 'q' is drawn as a horizontal
// line; characters not in the table stay as they are.
char32_t DecGraphic(char32_t ch) {
  switch (ch) {
    case 'j': return U'┘';
    case 'k': return U'┐';
    case 'l': return U'┌';
    case 'm': return U'└';
    case 'n': return U'┼';
    case 'q': return U'─';
    case 't': return U'├';
    case 'u': return U'┤';
    case 'v': return U'┴';
    case 'w': return U'┬';
    case 'x': return U'│';
    case 'a': return U'▒';
    case '0': return U'█';
    default: return ch;
  }
}

// Makes control bytes readable in messages; bytes from 0x80 up pass through, so UTF-8 stays
// intact.
std::string Printable(std::string_view s) {
  std::string out;
  for (char ch : s) {
    if (ch == 0x1b) out += "\\e";
    else if (uint8_t(ch) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", uint8_t(ch));
      out += buf;
    } else out += ch;
  }
  return out;
}

}  // namespace

// The scroll region starts as the whole screen; its rows count from 0 and include both ends.
Terminal::Terminal(int rows, int cols, bool bce)
    : rows_(rows), cols_(cols), bce_(bce), cells_(size_t(rows * cols)), bottom_(rows - 1) {}

void Terminal::Unknown(const std::string& seq) {
  if (unknown_.size() < 20) unknown_.push_back(Printable(seq));
}

Cell Terminal::Erased() const {
  Cell c;
  // Only the background is taken from the pen; an erased cell has no bold, underline or reverse.
  if (bce_) c.bg = pen_.bg;
  return c;
}

void Terminal::EraseCells(int row, int from, int to) {
  // The range excludes its end and is cut to the row, so callers may pass a column past the edge;
  // the row itself must be valid.
  for (int c = std::max(from, 0); c < std::min(to, cols_); ++c) cells_[size_t(row * cols_ + c)] = Erased();
}

void Terminal::ScrollUp(int top, int bottom, int n) {
  n = std::min(n, bottom - top + 1);
  // Rows are copied from the top down so that none is overwritten before it has been read. For
  // rows 0-4 and n 2, rows 2-4 move to 0-2, and 3 and 4 are erased.
  for (int r = top; r + n <= bottom; ++r)
    std::copy_n(cells_.begin() + (r + n) * cols_, cols_, cells_.begin() + r * cols_);
  for (int r = bottom - n + 1; r <= bottom; ++r) EraseCells(r, 0, cols_);
}

void Terminal::ScrollDown(int top, int bottom, int n) {
  n = std::min(n, bottom - top + 1);
  // The opposite order from ScrollUp, for the same reason: rows 2, 1, 0 go to 4, 3, 2 when n is 2
  // in rows 0-4.
  for (int r = bottom; r - n >= top; --r)
    std::copy_n(cells_.begin() + (r - n) * cols_, cols_, cells_.begin() + r * cols_);
  for (int r = top; r < top + n; ++r) EraseCells(r, 0, cols_);
}

void Terminal::LineFeed() {
  pending_wrap_ = false;
  // Only the last row of the region scrolls. A cursor below the region moves down to the screen's
  // last row and then stays there. The column is kept.
  if (row_ == bottom_) ScrollUp(top_, bottom_, 1);
  else if (row_ < rows_ - 1) ++row_;
}

void Terminal::ReverseIndex() {
  pending_wrap_ = false;
  if (row_ == top_) ScrollDown(top_, bottom_, 1);
  else if (row_ > 0) --row_;
}

void Terminal::Print(char32_t ch) {
  if ((shifted_ ? graphics_g1_ : graphics_g0_)) ch = DecGraphic(ch);
  // The wrap is put off until another character comes, so the last cell of the screen can be
  // filled without scrolling. With 80 columns the 80th character leaves the cursor in column 79,
  // and the 81st goes to the next line. Without autowrap it overwrites column 79.
  if (pending_wrap_ && autowrap_) {
    col_ = 0;
    LineFeed();
  }
  pending_wrap_ = false;
  Cell c = pen_;
  c.ch = ch;
  cells_[size_t(row_ * cols_ + col_)] = c;
  // Kept after translation; when repeated, a line-drawing character passes DecGraphic unchanged.
  last_printed_ = ch;
  if (col_ == cols_ - 1) pending_wrap_ = true;
  else ++col_;
}

void Terminal::Sgr(const std::vector<int>& p) {
  for (size_t i = 0; i < p.size(); ++i) {
    int v = p[i];
    if (v == 0) pen_ = Cell{};
    else if (v == 1) pen_.bold = true;
    else if (v == 2 || v == 3 || v == 23 || (v >= 10 && v <= 12)) {}  // dim, italic, fonts
    else if (v == 22) pen_.bold = false;
    else if (v == 4) pen_.underline = true;
    else if (v == 24) pen_.underline = false;
    else if (v == 5) pen_.blink = true;
    else if (v == 25) pen_.blink = false;
    else if (v == 7) pen_.reverse = true;
    else if (v == 27) pen_.reverse = false;
    else if (v >= 30 && v <= 37) pen_.fg = v - 30;
    else if (v == 39) pen_.fg = -1;
    else if (v >= 40 && v <= 47) pen_.bg = v - 40;
    else if (v == 49) pen_.bg = -1;
    else if (v >= 90 && v <= 97) pen_.fg = v - 90 + 8;
    else if (v >= 100 && v <= 107) pen_.bg = v - 100 + 8;
    else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
      (v == 38 ? pen_.fg : pen_.bg) = p[i + 2];
      // Skips the colour's own numbers, or the 5 in 38;5;n would be taken for blink.
      i += 2;
    } else if ((v == 38 || v == 48) && i + 4 < p.size() && p[i + 1] == 2) {
      (v == 38 ? pen_.fg : pen_.bg) = 0x1000000 | p[i + 2] << 16 | p[i + 3] << 8 | p[i + 4];
      // The bit above the 24 colour bits keeps RGB values apart from palette numbers: 255,0,0 is
      // stored as 0x1FF0000.
      i += 4;
    } else {
      Unknown("SGR " + std::to_string(v));
    }
  }
}

void Terminal::Csi(const std::string& params, char intermediate, char final, const std::string& whole) {
  const bool priv = !params.empty() && (params[0] == '?' || params[0] == '>' || params[0] == '=');
  std::vector<int> p = Numbers(priv ? params.substr(1) : params);
  // A parameter that is missing or 0 takes the default, so a move by 0 moves by 1.
  auto arg = [&](size_t i, int dflt) { return i < p.size() && p[i] != 0 ? p[i] : dflt; };
  if (intermediate == ' ' && final == 'q') return;  // cursor shape
  if (intermediate != 0) return Unknown(whole);
  if (priv) {
    if (params[0] != '?') return;  // replies and key modes
    if (final == 'h' || final == 'l') {
      for (int m : p) {
        if (m == 25) cursor_visible_ = final == 'h';
        else if (m == 7) autowrap_ = final == 'h';
        else if (m == 1049 || m == 47 || m == 1047) {
          // Entering the alternate screen gives blank cells in default colours. There is no second
          // grid, so leaving it brings nothing back.
          if (final == 'h') {
            std::fill(cells_.begin(), cells_.end(), Cell{});
          }
        }
      }
      return;
    }
    if (final == 's' || final == 'r' || final == 'c') return;  // mode save and restore, cursor type
    return Unknown(whole);
  }
  const int n = arg(0, 1);
  switch (final) {
    case 'H':
    case 'f':
      // Parameters count from 1 and the model from 0: "5;10" sets row 4, column 9, and no
      // parameters mean the top left corner.
      row_ = std::clamp(arg(0, 1) - 1, 0, rows_ - 1);
      col_ = std::clamp(arg(1, 1) - 1, 0, cols_ - 1);
      break;
    case 'A': {
      // The region's top stops the cursor only if it starts at or below it; from above, it can
      // reach row 0. 'B' mirrors this at the bottom.
      int stop = row_ >= top_ ? top_ : 0;
      row_ = std::max(row_ - n, stop);
      break;
    }
    case 'B': {
      int stop = row_ <= bottom_ ? bottom_ : rows_ - 1;
      row_ = std::min(row_ + n, stop);
      break;
    }
    case 'C': col_ = std::min(col_ + n, cols_ - 1); break;
    case 'D': col_ = std::max(col_ - n, 0); break;
    case 'E': row_ = std::min(row_ + n, rows_ - 1); col_ = 0; break;
    case 'F': row_ = std::max(row_ - n, 0); col_ = 0; break;
    case 'G':
    case '`': col_ = std::clamp(n - 1, 0, cols_ - 1); break;
    case 'd': row_ = std::clamp(n - 1, 0, rows_ - 1); break;
    case 'J': {
      int how = arg(0, 0);
      if (how == 0) {
        EraseCells(row_, col_, cols_);
        for (int r = row_ + 1; r < rows_; ++r) EraseCells(r, 0, cols_);
      } else if (how == 1) {
        for (int r = 0; r < row_; ++r) EraseCells(r, 0, cols_);
        // The end is exclusive, so + 1 includes the cell under the cursor.
        EraseCells(row_, 0, col_ + 1);
      } else {
        for (int r = 0; r < rows_; ++r) EraseCells(r, 0, cols_);
      }
      break;
    }
    case 'K': {
      int how = arg(0, 0);
      if (how == 0) EraseCells(row_, col_, cols_);
      else if (how == 1) EraseCells(row_, 0, col_ + 1);
      else EraseCells(row_, 0, cols_);
      break;
    }
    case 'X': EraseCells(row_, col_, col_ + n); break;
    case '@': {
      Cell* line = &cells_[size_t(row_ * cols_)];
      // Goes from right to left, since each cell is read from one further left that must not have
      // been overwritten yet.
      for (int c = cols_ - 1; c >= col_ + n; --c) line[c] = line[c - n];
      EraseCells(row_, col_, std::min(col_ + n, cols_));
      break;
    }
    case 'P': {
      Cell* line = &cells_[size_t(row_ * cols_)];
      for (int c = col_; c + n < cols_; ++c) line[c] = line[c + n];
      // The limit keeps a large count from erasing left of the cursor: with 80 columns, column 70
      // and n 20, erasing starts at 70 and not 60.
      EraseCells(row_, std::max(cols_ - n, col_), cols_);
      break;
    }
    case 'L':
      // Lines shift only between the cursor's row and the region's bottom; outside the region just
      // the column changes.
      if (row_ >= top_ && row_ <= bottom_) ScrollDown(row_, bottom_, n);
      col_ = 0;
      break;
    case 'M':
      if (row_ >= top_ && row_ <= bottom_) ScrollUp(row_, bottom_, n);
      col_ = 0;
      break;
    case 'S': ScrollUp(top_, bottom_, n); break;
    case 'T': ScrollDown(top_, bottom_, n); break;
    case 'b':
      for (int i = 0; i < n && last_printed_; ++i) Print(last_printed_);
      // Returns instead of breaking, so that a wrap left pending by the last Print survives.
      return;
    case 'r': {
      int t = arg(0, 1) - 1, b = arg(1, rows_) - 1;
      // A region needs at least two rows and must fit the screen, or the old one stays; the cursor
      // goes home in both cases. "2;24" gives rows 1 to 23.
      if (t < b && b < rows_) {
        top_ = t;
        bottom_ = b;
      }
      row_ = col_ = 0;
      break;
    }
    case 'm': Sgr(p); break;
    case 'h':
    case 'l':
      if (arg(0, 0) == 34 || arg(0, 0) == 4) break;  // cursor visibility (screen), insert mode off
      return Unknown(whole);
    case 's': saved_row_ = row_; saved_col_ = col_; break;
    case 'u': row_ = saved_row_; col_ = saved_col_; break;
    case 't':
    case 'n':
    case 'c': break;
    default: return Unknown(whole);
  }
  // After a move or an erase the next character goes where the cursor stands, not to a new line.
  pending_wrap_ = false;
}

void Terminal::Feed(std::string_view bytes) {
  std::string data = pending_ + std::string(bytes);
  pending_.clear();
  size_t i = 0;
  while (i < data.size()) {
    uint8_t b = uint8_t(data[i]);
    if (b == 0x1B) {
      // Breaking out leaves i at the escape, so the unfinished sequence is saved whole and read
      // again from its start with the next bytes.
      if (i + 1 >= data.size()) break;
      char next = data[i + 1];
      if (next == '[') {
        size_t j = i + 2;
        std::string params;
        char intermediate = 0;
        while (j < data.size() && uint8_t(data[j]) >= 0x30 && uint8_t(data[j]) <= 0x3F) params += data[j++];
        while (j < data.size() && uint8_t(data[j]) >= 0x20 && uint8_t(data[j]) <= 0x2F) intermediate = data[j++];
        if (j >= data.size()) break;
        Csi(params, intermediate, data[j], data.substr(i, j + 1 - i));
        i = j + 1;
      } else if (next == ']') {  // operating system command: to BEL or ST
        size_t j = i + 2;
        while (j < data.size() && data[j] != '\a' && !(data[j] == 0x1B && j + 1 < data.size() && data[j + 1] == '\\')) ++j;
        if (j >= data.size()) break;
        // BEL is one byte, ST two. If the data ends between the two bytes of ST, the search runs
        // to the end and the whole command waits.
        i = j + (data[j] == '\a' ? 1 : 2);
      } else if (next == '(' || next == ')') {
        if (i + 2 >= data.size()) break;
        // '0' selects line drawing, any other letter ordinary text. The setting is kept for each
        // set; the shift controls 0x0E and 0x0F choose which applies.
        bool graphics = data[i + 2] == '0';
        (next == '(' ? graphics_g0_ : graphics_g1_) = graphics;
        i += 3;
      } else {
        switch (next) {
          case '7': saved_row_ = row_; saved_col_ = col_; break;
          case '8': row_ = saved_row_; col_ = saved_col_; pending_wrap_ = false; break;
          case 'M': ReverseIndex(); break;
          case 'D': LineFeed(); break;
          case 'E': col_ = 0; LineFeed(); break;
          case '=':
          case '>': break;
          default: Unknown(data.substr(i, 2));
        }
        i += 2;
      }
      continue;
    }
    if (b < 0x20 || b == 0x7F) {
      switch (b) {
        case '\r': col_ = 0; pending_wrap_ = false; break;
        case '\n': LineFeed(); break;
        case '\b': if (col_ > 0) --col_; pending_wrap_ = false; break;
        // Stops are eight columns apart: column 3 goes to 8, and with 80 columns 78 goes to 79,
        // the last one.
        case '\t': col_ = std::min((col_ / 8 + 1) * 8, cols_ - 1); break;
        case 0x0E: shifted_ = true; break;
        case 0x0F: shifted_ = false; break;
        case '\a':
        case 0x7F: break;
        default: Unknown(std::string(1, char(b)));
      }
      ++i;
      continue;
    }
    int len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    if (i + size_t(len) > data.size()) break;
    // The mask strips the length bits of the first byte; each further byte adds six bits. E2 94 80
    // gives 2, then 0x94, then 0x2500, a horizontal line.
    char32_t ch = len == 1 ? b : char32_t(b & (0x7F >> len));
    for (int k = 1; k < len; ++k) ch = ch << 6 | (uint8_t(data[i + size_t(k)]) & 0x3F);
    Print(ch);
    i += size_t(len);
  }
  // Empty when all bytes were used, otherwise the unfinished tail.
  pending_ = data.substr(i);
}

Cell Expected(uint8_t ch, uint8_t attr, const pc::term::TermCaps& caps, bool mono) {
  // DOS has blue in bit 0 and red in bit 2, ANSI the other way round, so 1 and 4 change places, as
  // do 3 and 6.
  static constexpr int kAnsiOfDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  Cell c;
  c.ch = pc::Cp437ToUnicode(ch);
  c.blink = attr & 0x80;
  // Bit 7 is blink, which leaves three bits for the background. Attribute 1E has foreground 14,
  // which becomes 3 + 8 = 11, and background 1, which becomes 4.
  int fg = attr & 0x0F, bg = (attr >> 4) & 7;
  if (mono) {
    // The mask 0x77 ignores blink and intensity. 00 is invisible, 70 is black on white, and a
    // foreground of 1 is underlined: 09 gives an underlined bright 15 on 0.
    c.underline = (attr & 0x77) != 0 && (attr & 0x77) != 0x70 && (attr & 7) == 1;
    fg = (attr & 0x77) == 0 || (attr & 0x77) == 0x70 ? 0 : (attr & 8) ? 15 : 7;
    bg = (attr & 0x77) == 0x70 ? 7 : 0;
  }
  c.fg = kAnsiOfDos[fg & 7] + (fg >= 8 ? 8 : 0);
  c.bg = kAnsiOfDos[bg];
  (void)caps;
  return c;
}

namespace {

// Code page 437 has a no-break space at FF, which looks the same as a space.
bool IsBlank(char32_t ch) { return ch == U' ' || ch == U'\u00A0' || ch == 0; }

// Colours as seen: bright as bold counts as the bright colour, reverse swaps.
void Seen(const Cell& c, int& fg, int& bg) {
  fg = c.fg;
  bg = c.bg;
  // Bold is applied before the swap, so it brightens the character's colour even where reverse
  // turns that into the background.
  if (c.bold && fg >= 0 && fg < 8) fg += 8;
  if (c.reverse) std::swap(fg, bg);
}

}  // namespace

bool SameLook(const Cell& shown, const Cell& want) {
  int sfg, sbg, wfg, wbg;
  Seen(shown, sfg, sbg);
  Seen(want, wfg, wbg);
  // The default background, -1, does not equal an explicit 0, so a cell erased to the default
  // differs from a wanted black one.
  if (IsBlank(shown.ch) && IsBlank(want.ch)) return sbg == wbg && shown.underline == want.underline;
  return shown.ch == want.ch && sfg == wfg && sbg == wbg && shown.blink == want.blink &&
         shown.underline == want.underline;
}

std::string Difference(const Terminal& t, const pc::term::Frame& f, const pc::term::TermCaps& caps) {
  // After a sequence that was not carried out the cells may be wrong for that reason alone, so it
  // is reported first.
  if (!t.unknown().empty()) return "unknown sequence " + t.unknown().front();
  char buf[200];
  for (int r = 0; r < pc::kRows; ++r)
    for (int c = 0; c < pc::kCols; ++c) {
      // A frame stores two bytes for each cell, character then attribute: with 80 columns, row 1
      // starts at byte 160.
      size_t i = size_t(r * pc::kCols + c) * 2;
      Cell want = Expected(f.cells[i], f.cells[i + 1], caps, f.mono);
      const Cell& got = t.At(r, c);
      if (!SameLook(got, want)) {
        std::snprintf(buf, sizeof buf, "row %d col %d: U+%04X fg %d bg %d, want U+%04X fg %d bg %d", r + 1, c + 1,
                      unsigned(got.ch), got.fg, got.bg, unsigned(want.ch), want.fg, want.bg);
        return buf;
      }
    }
  if (t.cursor_visible() != f.cursor_visible) return f.cursor_visible ? "cursor hidden" : "cursor shown";
  // A hidden cursor may be anywhere, so its position counts only when it is shown.
  if (f.cursor_visible && (t.row() != f.cursor_row || t.col() != f.cursor_col)) {
    std::snprintf(buf, sizeof buf, "cursor at %d,%d, want %d,%d", t.row() + 1, t.col() + 1, f.cursor_row + 1,
                  f.cursor_col + 1);
    return buf;
  }
  return {};
}

}  // namespace termmodel
