// The screen picture read back through expat: groups give the colours, text the characters.
#include "support/screen_picture_reader.h"

#include <expat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "platform/core/codepage.h"
#include "platform/core/colours.h"
#include "platform/headless/screen_picture.h"

namespace picture {
namespace {

// Turns an SVG screen picture back into a grid of cells and compares that grid with a text dump.
// Expat calls the three callbacks, which pass elements and text to one Reader; it keeps a stack of
// inherited group settings and writes into the caller's Screen. Rects take effect when they open,
// texts when they close, because only then are their characters complete. The first error found is
// the one reported, though parsing goes on after it. The comparison then works on the filled
// Screen and needs no XML.
constexpr int kW = pc::kPictureCellWidth, kH = pc::kPictureCellHeight;

int ColourOf(const std::string& text) {
  std::string hex = text;
  // The short form doubles each digit, so #5f5 becomes #55ff55 before the palette is searched.
  if (hex.size() == 4 && hex[0] == '#') hex = std::string("#") + hex[1] + hex[1] + hex[2] + hex[2] + hex[3] + hex[3];
  if (hex.size() != 7 || hex[0] != '#') return -1;
  for (size_t i = 0; i < pc::kVgaColours.size(); ++i) {
    char want[8];
    const auto& v = pc::kVgaColours[i];
    std::snprintf(want, sizeof want, "#%02x%02x%02x", v[0], v[1], v[2]);
    bool same = true;
    // The wanted string is printed in lower case, so only the picture's digits need folding.
    for (size_t k = 1; k < 7; ++k) same = same && std::tolower(static_cast<unsigned char>(hex[k])) == want[k];
    if (same) return int(i);
  }
  return -1;
}

struct Group {
  std::string kind;  // the class
  int fill = -1;
  bool blink = false;
};

struct Reader {
  Screen* screen = nullptr;
  std::string error;
  std::vector<Group> groups;
  bool in_text = false;
  std::map<std::string, std::string> text_attrs;
  std::string text;
  int depth = 0;
  Cell nowhere;  // what lands off the screen

  void Fail(const std::string& what) {
    // Later errors are often consequences of the first, so they do not replace it.
    if (error.empty()) error = what;
  }
  const Group& Top() const {
    // Outside all groups the fill is -1, which makes a rect or text without its own colour fail.
    static const Group kNone;
    return groups.empty() ? kNone : groups.back();
  }
  // A number of the cell grid: x or width in cells, y or height in rows.
  bool Cells(const std::map<std::string, std::string>& a, const char* name, int unit, int& out) {
    auto it = a.find(name);
    if (it == a.end()) {
      Fail(std::string("no ") + name);
      return false;
    }
    double v = std::atof(it->second.c_str());
    // The quotient must be whole but for rounding noise: with a unit of 8, 24 gives 3 and 25 is
    // refused.
    if (std::fabs(v / unit - std::round(v / unit)) > 1e-9) {
      Fail(std::string(name) + "=" + it->second + " is off the grid");
      return false;
    }
    out = int(std::lround(v / unit));
    return true;
  }

  void Start(const std::string& name, const std::map<std::string, std::string>& a) {
    ++depth;
    auto attr = [&](const char* key) {
      auto it = a.find(key);
      return it == a.end() ? std::string() : it->second;
    };
    if (name == "g") {
      // A group starts as a copy of the one around it, so whatever it does not set is inherited; a
      // nested group keeps blink even when its class changes the kind.
      Group g = Top();
      if (!attr("class").empty()) g.kind = attr("class");
      if (!attr("fill").empty()) g.fill = ColourOf(attr("fill"));
      if (attr("class") == "blink") g.blink = true;
      groups.push_back(g);
    } else if (name == "text") {
      in_text = true;
      // End needs the position, but the closing tag carries no attributes, so they are kept here.
      text_attrs = a;
      text.clear();
    } else if (name == "rect") {
      ++screen->rects;
      const std::string kind = attr("class").empty() ? Top().kind : attr("class");
      const int fill = attr("fill").empty() ? Top().fill : ColourOf(attr("fill"));
      if (fill < 0) return Fail("a rect without a known colour");
      if (kind == "screen") {
        // This paints all cells, so it has to come before the background rects in the picture or
        // it would cover them.
        for (Cell& c : screen->cells) c.bg = fill;
        return;
      }
      if (kind == "cursor") {
        // Cursor bars keep their raw coordinates because they may be lower than a cell;
        // DifferenceFromDump checks where they lie.
        Bar b{std::atof(attr("x").c_str()), std::atof(attr("y").c_str()), std::atof(attr("width").c_str()),
              std::atof(attr("height").c_str()), fill};
        screen->cursor.push_back(b);
        return;
      }
      int x = 0, w = 0;
      if (!Cells(a, "x", kW, x) || !Cells(a, "width", kW, w)) return;
      const double y = std::atof(attr("y").c_str()), h = std::atof(attr("height").c_str());
      const int row = int(std::floor(y / kH));
      if (kind == "background") {
        int r0 = 0, rows = 0;
        if (!Cells(a, "y", kH, r0) || !Cells(a, "height", kH, rows)) return;
        for (int r = r0; r < r0 + rows; ++r)
          for (int c = x; c < x + w; ++c) Put(r, c).bg = fill;
      } else if (kind == "underline") {
        // The tiny subtraction lets a line end exactly on the row's lower edge: with rows 16 high,
        // y 14 and height 2 end at 16 and still belong to row 0.
        if (h <= 0 || h >= kH || std::floor((y + h - 1e-9) / kH) != row) return Fail("an underline taller than its row");
        for (int c = x; c < x + w; ++c) {
          Put(row, c).underline = true;
          Put(row, c).underline_colour = fill;
        }
      } else {
        Fail("a rect of no known kind: " + kind);
      }
    } else if (name != "svg" && name != "animate") {
      Fail("an element a screen picture does not hold: " + name);
    }
  }

  // Off the screen the caller gets a scrap cell to write to, so loops need no check of their own;
  // the error is already noted.
  Cell& Put(int row, int col) {
    if (row < 0 || row >= pc::kRows || col < 0 || col >= pc::kCols) {
      Fail("a cell off the screen: " + std::to_string(row) + "," + std::to_string(col));
      return nowhere;
    }
    return screen->cells[size_t(row * pc::kCols + col)];
  }

  // Expat reports balanced tags, so the group popped is the one its opening tag pushed. A text
  // pushes nothing, so Top() is still the group around it.
  void End(const std::string& name) {
    --depth;
    if (name == "g") {
      groups.pop_back();
    } else if (name == "text") {
      in_text = false;
      ++screen->texts;
      int col = 0;
      if (!Cells(text_attrs, "x", kW, col)) return;
      const double y = std::atof(text_attrs["y"].c_str());
      // The y of an SVG text is its baseline, which lies inside the row and not on the grid, hence
      // rounding down instead of Cells.
      const int row = int(std::floor(y / kH));
      std::vector<char32_t> chars;
      for (std::string_view rest = text; !rest.empty();) {
        char32_t ch = 0;
        size_t len = 0;
        if (pc::DecodeUtf8(rest, ch, len) != pc::Utf8::kDone) return Fail("text that is not UTF-8");
        chars.push_back(ch);
        rest.remove_prefix(len);
      }
      // Only a text of at most one character may omit textLength. Otherwise the length must match
      // one cell per character: five characters need five cell widths.
      if (auto it = text_attrs.find("textLength"); it != text_attrs.end() || chars.size() > 1) {
        int cells = 0;
        if (!Cells(text_attrs, "textLength", kW, cells)) return;
        if (size_t(cells) != chars.size()) return Fail("a text whose length is not its cells'");
      }
      if (Top().fill < 0) return Fail("a text without a known colour");
      for (size_t i = 0; i < chars.size(); ++i) {
        Cell& c = Put(row, col + int(i));
        c.ch = chars[i];
        c.fg = Top().fill;
        c.blink = Top().blink;
      }
    }
  }
};

void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attrs) {
  auto* r = static_cast<Reader*>(data);
  std::map<std::string, std::string> a;
  // Expat passes names and values alternately, ended by a null pointer.
  for (int i = 0; attrs[i]; i += 2) a[attrs[i]] = attrs[i + 1];
  r->Start(name, a);
}

void XMLCALL OnEnd(void* data, const XML_Char* name) { static_cast<Reader*>(data)->End(name); }

void XMLCALL OnText(void* data, const XML_Char* s, int len) {
  auto* r = static_cast<Reader*>(data);
  // Expat may deliver one text in several pieces, without a terminating zero, so they are appended
  // by length. White space between elements is dropped.
  if (r->in_text) r->text.append(s, size_t(len));
}

}  // namespace

bool ReadScreenPicture(std::string_view svg, Screen& screen, std::string& error) {
  // On failure the screen holds whatever was read up to then, not its earlier contents.
  screen = Screen{};
  Reader r;
  r.screen = &screen;
  XML_Parser p = XML_ParserCreate("UTF-8");
  XML_SetUserData(p, &r);
  XML_SetElementHandler(p, OnStart, OnEnd);
  XML_SetCharacterDataHandler(p, OnText);
  // XML_TRUE marks the buffer as the whole document, so an unclosed element is an error too. The
  // message is built before the parser is freed.
  if (XML_Parse(p, svg.data(), int(svg.size()), XML_TRUE) == XML_STATUS_ERROR)
    r.Fail(std::string("not XML: ") + XML_ErrorString(XML_GetErrorCode(p)) + " at line " +
           std::to_string(XML_GetCurrentLineNumber(p)));
  XML_ParserFree(p);
  error = r.error;
  return error.empty();
}

std::string DifferenceFromDump(const Screen& screen, const std::string& dump, bool mono) {
  std::istringstream in(dump);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  if (lines.size() < size_t(2 * pc::kRows + 2)) return "the dump is too short";
  char buf[200];
  for (int r = 0; r < pc::kRows; ++r) {
    std::string_view text = lines[size_t(r)];
    const std::string& attrs = lines[size_t(pc::kRows + 1 + r)];
    for (int c = 0; c < pc::kCols; ++c) {
      char32_t want = 0;
      size_t len = 0;
      if (text.empty() || pc::DecodeUtf8(text, want, len) != pc::Utf8::kDone) return "the dump's text is short";
      // A character may take several bytes, so the text is consumed from the front, while
      // attributes sit at fixed places: column 3 is at digits 6 and 7.
      text.remove_prefix(len);
      const uint8_t attr = uint8_t(std::strtol(attrs.substr(size_t(c) * 2, 2).c_str(), nullptr, 16));
      const pc::CellColours w = pc::AttributeColours(attr, mono);
      const Cell& got = screen.At(r, c);
      // A blank draws no glyph, so its foreground and blink cannot be seen and are not compared;
      // background and underline still are.
      const bool blank = want == U' ';
      bool same = got.ch == want && got.bg == w.bg && (blank || (got.fg == w.fg && got.blink == w.blink)) &&
                  got.underline == w.underline && (!w.underline || got.underline_colour == w.fg);
      if (!same) {
        std::snprintf(buf, sizeof buf,
                      "row %d col %d (attribute %02X): U+%04X fg %d bg %d blink %d underline %d, want U+%04X fg %d "
                      "bg %d blink %d underline %d",
                      r + 1, c + 1, attr, unsigned(got.ch), got.fg, got.bg, got.blink, got.underline, unsigned(want),
                      w.fg, w.bg, w.blink, w.underline);
        return buf;
      }
    }
  }
  int row = 0, col = 0;
  char shown[16] = {};
  if (std::sscanf(lines[size_t(2 * pc::kRows + 1)].c_str(), "cursor %d %d %15s", &row, &col, shown) != 3)
    return "no cursor line in the dump";
  const bool visible = std::string(shown) == "visible";
  // Unequal means that dump and picture disagree; when both show no cursor, the loop below has
  // nothing to do.
  if (visible != !screen.cursor.empty()) return visible ? "no cursor in the picture" : "a cursor in the picture";
  for (const Bar& b : screen.cursor) {
    // The dump counts from 1. A bar must span the full cell width but may fill just part of its
    // height: with rows 16 high, row 2 allows y from 16 to 32.
    if (b.x != (col - 1) * kW || b.width != kW || b.y < (row - 1) * kH || b.y + b.height > row * kH + 1e-9) {
      std::snprintf(buf, sizeof buf, "the cursor bar at %g,%g %gx%g is not in cell %d,%d", b.x, b.y, b.width,
                    b.height, row, col);
      return buf;
    }
  }
  return {};
}

}  // namespace picture
