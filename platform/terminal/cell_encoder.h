// Cell encoder: the change from one frame of the PC screen to the next as terminal bytes.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/memory.h"

namespace pc::term {

// What the terminal can do, as far as drawing needs it.
struct TermCaps {
  int colors = 16;           // 16 or more: bright colours as such; 8: bright as bold; 0: none
  bool vga_rgb = false;      // exact VGA colours as direct colour (PC_PALETTE=vga)
  bool utf8 = true;          // code page 437 as Unicode; otherwise ASCII and DEC graphics
  std::array<char, 128> acs{};  // DEC graphics character -> what the terminal takes; 0: none
  std::string acs_on = "\x1b(0", acs_off = "\x1b(B";
  std::string cursor_hide = "\x1b[?25l", cursor_show = "\x1b[?25h";
  std::string cursor_block, cursor_underline;  // empty: the shape cannot be set
};

// One picture of the PC's screen: the 80 x 25 cells of video memory and the cursor.
struct Frame {
  std::array<uint8_t, kTextBytes> cells{};  // character, attribute
  bool mono = false;  // video mode 7: monochrome attributes
  int cursor_row = 0, cursor_col = 0;
  bool cursor_visible = true;
  bool cursor_block = false;
  bool operator==(const Frame&) const = default;
};

// Keeps what the terminal shows and writes only the runs of cells that changed, with the
// fewest colour changes and cursor moves it finds; the cursor is hidden while cells change.
class CellEncoder {
 public:
  explicit CellEncoder(TermCaps caps);

  // The terminal's size. One smaller than 80 x 25 shows what fits and a notice on its last row.
  void Resize(int rows, int cols);
  // The terminal's contents are unknown: the next frame clears it and draws every cell.
  void Invalidate();
  // Appends the bytes that turn what the terminal shows into f.
  void Encode(const Frame& f, std::string& out);

  // The rows 0..last_row of f as lines for the normal screen, each ending in CR LF.
  std::string RowsForExit(const Frame& f, int last_row) const;

  int shown_rows() const { return shown_rows_; }
  int shown_cols() const { return shown_cols_; }
  int cells_written() const { return cells_written_; }  // in the last Encode
  std::string Notice() const;

 private:
  struct Pen {
    uint8_t fg = 7, bg = 0;
    bool bold = false, blink = false, underline = false;
    bool operator==(const Pen&) const = default;
  };
  Pen PenFor(uint8_t attr, bool mono) const;
  void SetPen(const Pen& p, std::string& out);
  void AppendColor(std::string& sgr, uint8_t dos, bool background) const;
  // The bytes of one character; sets whether it needs the DEC graphics set.
  void Glyph(uint8_t ch, std::string& bytes, bool& graphics) const;
  void PutCell(uint8_t ch, uint8_t attr, bool mono, std::string& out);
  void MoveTo(int row, int col, std::string& out);
  void HideCursor(std::string& out);

  TermCaps caps_;
  int term_rows_ = kRows, term_cols_ = kCols;
  int shown_rows_ = kRows, shown_cols_ = kCols;
  Frame last_;
  bool invalid_ = true;
  bool pen_known_ = false;
  Pen pen_;
  bool graphics_ = false;     // the DEC graphics set is selected
  int row_ = -1, col_ = -1;   // the terminal's cursor; -1 when not known
  bool cursor_shown_ = true;
  int shape_ = -1;            // 0 underline, 1 block, -1 not known
  int cells_written_ = 0;
};

}  // namespace pc::term
