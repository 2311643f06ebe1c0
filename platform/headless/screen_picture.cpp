// The screen picture: background runs as rectangles, colour runs as text, blink, underline, cursor.
#include "platform/headless/screen_picture.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

#include "platform/core/codepage.h"
#include "platform/core/colours.h"
#include "platform/machine.h"

namespace pc {
namespace {

constexpr int kWidth = kCols * kPictureCellWidth;
constexpr int kHeight = kRows * kPictureCellHeight;
// A monospace font of this size fills a cell of 10 x 20 about as a terminal's does; the
// baseline lies where the box-drawing characters reach from the cell's top to its bottom.
constexpr const char* kFontSize = "16.6";
constexpr int kBaseline = 15;
// Mode 7 underlines the character on the 13th of its 14 scan lines.
constexpr int kUnderlineTop = 17, kUnderlineHeight = 2;
// The hardware blinks characters at 1/32 of the frame rate: on half the time, off the other.
constexpr const char* kBlinkCycle = "0.533s";

void AppendInt(std::string& out, int n) {
  char buf[12];
  out.append(buf, size_t(std::to_chars(buf, buf + sizeof buf, n).ptr - buf));
}

// A coordinate with at most two decimals, without trailing zeros (a point whatever the locale).
void AppendCoordinate(std::string& out, double v) {
  char buf[32];
  std::string s(buf, size_t(std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2).ptr - buf));
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  out += s;
}

// Each VGA level is 00, 55, AA or FF: a colour is always #RGB.
std::string Colour(uint8_t dos) {
  static constexpr char kDigit[] = "0123456789abcdef";
  std::string s = "#";
  for (uint8_t v : kVgaColours[dos]) s += kDigit[v & 0x0F];
  return s;
}

// A rectangle, with the attributes given before its place and size.
void AppendRect(std::string& out, double x, double y, double width, double height, std::string_view attributes = {}) {
  out += "<rect";
  out += attributes;
  out += " x=\"";
  AppendCoordinate(out, x);
  out += "\" y=\"";
  AppendCoordinate(out, y);
  out += "\" width=\"";
  AppendCoordinate(out, width);
  out += "\" height=\"";
  AppendCoordinate(out, height);
  out += "\"/>";
}

void AppendEscaped(std::string& out, char32_t c) {
  switch (c) {
    case U'&': out += "&amp;"; break;
    case U'<': out += "&lt;"; break;
    case U'>': out += "&gt;"; break;
    default: AppendUtf8(out, c);
  }
}

struct Cell {
  char32_t ch;
  CellColours colours;
  bool blank() const { return ch == U' '; }  // codes 0 and 32: only the background is seen
  int ink() const { return colours.fg | (colours.blink ? 16 : 0); }  // the text's group
};

// A background run, grown downwards while the rows below have the same run.
struct Box {
  int col, len, bg, row, rows;
};

// Elements sorted into groups: by background, and by character colour and blink.
struct Groups {
  std::array<std::string, 8> backgrounds;
  std::array<std::string, 32> texts;
  std::array<std::string, 32> underlines;
};

void Backgrounds(const std::vector<Cell>& cells, int base, Groups& g) {
  std::vector<Box> open, next;
  auto close = [&](const Box& b) {
    AppendRect(g.backgrounds[size_t(b.bg)], b.col * kPictureCellWidth, b.row * kPictureCellHeight,
               b.len * kPictureCellWidth, b.rows * kPictureCellHeight);
  };
  for (int r = 0; r < kRows; ++r) {
    next.clear();
    for (int c = 0; c < kCols;) {
      const int bg = cells[size_t(r * kCols + c)].colours.bg;
      int end = c + 1;
      while (end < kCols && cells[size_t(r * kCols + end)].colours.bg == bg) ++end;
      if (bg != base) {
        auto above = std::find_if(open.begin(), open.end(), [&](const Box& b) {
          return b.col == c && b.len == end - c && b.bg == bg;
        });
        if (above != open.end()) {
          ++above->rows;
          next.push_back(*above);
          open.erase(above);
        } else {
          next.push_back({c, end - c, bg, r, 1});
        }
      }
      c = end;
    }
    for (const Box& b : open) close(b);
    open.swap(next);
  }
  for (const Box& b : open) close(b);
}

// A run of one character colour: from a character to the last one of that colour before a
// character of another, with the blanks between.
void Texts(const std::vector<Cell>& cells, Groups& g) {
  for (int r = 0; r < kRows; ++r) {
    const Cell* row = &cells[size_t(r * kCols)];
    for (int c = 0; c < kCols;) {
      if (row[c].blank()) {
        ++c;
        continue;
      }
      const int ink = row[c].ink();
      int last = c;
      for (int j = c + 1; j < kCols; ++j) {
        if (row[j].blank()) continue;
        if (row[j].ink() != ink) break;
        last = j;
      }
      std::string& out = g.texts[size_t(ink)];
      out += "<text x=\"";
      AppendInt(out, c * kPictureCellWidth);
      out += "\" y=\"";
      AppendInt(out, r * kPictureCellHeight + kBaseline);
      if (last > c) {
        out += "\" textLength=\"";
        AppendInt(out, (last - c + 1) * kPictureCellWidth);
      }
      out += "\">";
      for (int j = c; j <= last; ++j) AppendEscaped(out, row[j].ch);
      out += "</text>";
      c = last + 1;
    }
  }
}

void Underlines(const std::vector<Cell>& cells, Groups& g) {
  for (int r = 0; r < kRows; ++r) {
    const Cell* row = &cells[size_t(r * kCols)];
    for (int c = 0; c < kCols;) {
      if (!row[c].colours.underline) {
        ++c;
        continue;
      }
      int end = c + 1;
      while (end < kCols && row[end].colours.underline && row[end].ink() == row[c].ink()) ++end;
      AppendRect(g.underlines[size_t(row[c].ink())], c * kPictureCellWidth, r * kPictureCellHeight + kUnderlineTop,
                 (end - c) * kPictureCellWidth, kUnderlineHeight);
      c = end;
    }
  }
}

void AppendGroup(std::string& out, const char* kind, uint8_t colour, const std::string& body) {
  if (body.empty()) return;
  out += "<g class=\"";
  out += kind;
  out += "\" fill=\"";
  out += Colour(colour);
  out += "\">";
  out += body;
  out += "</g>\n";
}

// The cursor's scan lines as bars: from its start line to its stop line, or, when the start
// lies below the stop, from the top to the stop and from the start to the bottom.
void Cursor(const ScreenLook& look, const std::vector<Cell>& cells, std::string& out) {
  if (!look.cursor_visible) return;
  const int row = std::clamp(look.cursor_row, 0, kRows - 1), col = std::clamp(look.cursor_col, 0, kCols - 1);
  const int lines = CursorLines(look.mono);
  const int start = std::min(look.cursor_start & 0x1F, lines - 1), stop = std::min(look.cursor_stop & 0x1F, lines - 1);
  std::vector<std::pair<int, int>> bars;
  if (start <= stop) bars.emplace_back(start, stop);
  else bars = {{0, stop}, {start, lines - 1}};
  const double line = double(kPictureCellHeight) / lines;
  const std::string attributes = " class=\"cursor\" fill=\"" + Colour(cells[size_t(row * kCols + col)].colours.fg) + "\"";
  for (auto [from, to] : bars) {
    AppendRect(out, col * kPictureCellWidth, row * kPictureCellHeight + from * line, kPictureCellWidth,
               (to - from + 1) * line, attributes);
    out += '\n';
  }
}

}  // namespace

ScreenLook ScreenLookOf(const Machine& m) {
  ScreenLook look;
  look.cells = m.Text();
  look.mono = m.VideoMode() == 7;
  look.cursor_row = m.CursorRow();
  look.cursor_col = m.CursorCol();
  look.cursor_visible = m.CursorVisible();
  look.cursor_start = m.CursorStart();
  look.cursor_stop = m.CursorStop();
  return look;
}

std::string ScreenSvg(const ScreenLook& look) {
  std::vector<Cell> cells(size_t(kRows * kCols));
  std::array<int, 8> count{};
  for (size_t i = 0; i < cells.size(); ++i) {
    cells[i] = {Cp437ToUnicode(look.cells[i * 2]), AttributeColours(look.cells[i * 2 + 1], look.mono)};
    ++count[cells[i].colours.bg];
  }
  const int base = int(std::max_element(count.begin(), count.end()) - count.begin());
  Groups g;
  Backgrounds(cells, base, g);
  Texts(cells, g);
  Underlines(cells, g);

  // 80 x 25 cells of 10 x 20; the blanks inside a text kept as they stand.
  static_assert(kWidth == 800 && kHeight == 500);
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"800\" height=\"500\" viewBox=\"0 0 800 500\" "
      "font-family=\"monospace\" font-size=\"";
  out += kFontSize;
  out += "\" xml:space=\"preserve\" style=\"white-space:pre\">\n";
  out += "<rect class=\"screen\" width=\"100%\" height=\"100%\" fill=\"" + Colour(uint8_t(base)) + "\"/>\n";
  for (uint8_t bg = 0; bg < 8; ++bg) AppendGroup(out, "background", bg, g.backgrounds[bg]);
  for (uint8_t fg = 0; fg < 16; ++fg) {
    AppendGroup(out, "text", fg, g.texts[fg]);
    AppendGroup(out, "underline", fg, g.underlines[fg]);
  }
  bool blinks = false;
  for (size_t i = 16; i < 32; ++i) blinks = blinks || !g.texts[i].empty() || !g.underlines[i].empty();
  if (blinks) {
    out += "<g class=\"blink\"><animate attributeName=\"visibility\" values=\"visible;hidden\" dur=\"";
    out += kBlinkCycle;
    out += "\" calcMode=\"discrete\" repeatCount=\"indefinite\"/>\n";
    for (uint8_t fg = 0; fg < 16; ++fg) {
      AppendGroup(out, "text", fg, g.texts[16 + fg]);
      AppendGroup(out, "underline", fg, g.underlines[16 + fg]);
    }
    out += "</g>\n";
  }
  Cursor(look, cells, out);
  out += "</svg>\n";
  return out;
}

bool IsPictureFileName(std::string_view path) {
  if (path.size() < 4) return false;
  std::string_view end = path.substr(path.size() - 4);
  auto lower = [](char ch) { return char(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch); };
  return end[0] == '.' && lower(end[1]) == 's' && lower(end[2]) == 'v' && lower(end[3]) == 'g';
}

}  // namespace pc
