// Cell encoder: the change from one frame of the PC screen to the next as terminal bytes.
#pragma once
#include <array>
#include <bitset>
#include <cstdint>
#include <span>
#include <string>

#include "platform/core/memory.h"
#include "platform/core/scroll.h"

namespace pc::term {

// A terminfo string that takes one or two numbers, as the text around them: With(a) is
// before, a + add, after; With(a, b) puts between and b + add after a.
struct NumberCap {
  std::string before, between, after;
  int add = 0;
  bool present = false;
  std::string With(int a) const;
  std::string With(int a, int b) const;
};

// What the terminal can do, as far as drawing needs it.
struct TermCaps {
  int colors = 16;           // 16 or more: bright colours as such; 8: bright as bold; 0: none (NO_COLOR)
  bool vga_rgb = false;      // exact VGA colours as direct colour (PC_PALETTE=vga)
  bool utf8 = true;          // code page 437 as Unicode; otherwise ASCII and DEC graphics
  std::array<char, 128> acs{};  // DEC graphics character -> what the terminal takes; 0: none
  std::string acs_on = "\x1b(0", acs_off = "\x1b(B";
  std::string cursor_hide = "\x1b[?25l", cursor_show = "\x1b[?25h";
  std::string cursor_block, cursor_underline;  // empty: the shape cannot be set
  // A frame of at most this many bytes goes in one write, which the terminal takes in whole
  // before it shows the cursor again: the cursor needs no hiding for it (0: always hidden).
  size_t whole_frame_bytes = 0;
  // Erasing and repeating. Erases fill in the current background only when bce is set.
  bool bce = false;
  std::string clear;         // clear the screen, cursor to the top left
  std::string erase_line;    // erase to the end of the line
  NumberCap erase_cells;     // erase n cells from the cursor, which stays
  NumberCap repeat;          // repeat the character just written n more times
  // Scrolling: a scroll region and line feeds (reverse index), or deleted and inserted lines.
  NumberCap scroll_region;   // rows top, bottom (0-based); the cursor is not known after it
  std::string scroll_up, scroll_down;  // at the region's bottom, or top row
  NumberCap scroll_up_n, scroll_down_n;
  std::string delete_row, insert_row;
  NumberCap delete_rows, insert_rows;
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

// Keeps what the terminal shows and writes only the cells that changed: the BIOS scrolls as
// terminal scrolls where whole rows moved, runs of blanks as erases where the terminal erases
// in the current colour, repeated characters as a repeat, the fewest colour changes and
// cursor moves it finds. The cursor is hidden while a long frame moves it over the screen.
// Where two ways are possible the frame is encoded both ways and the shorter is kept.
class CellEncoder {
 public:
  explicit CellEncoder(TermCaps caps);

  // The terminal's size. One smaller than 80 x 25 shows what fits, and a notice on its last row
  // over it until HideNotice.
  void Resize(int rows, int cols);
  // The notice goes: the next frame draws what lies under it.
  void HideNotice();
  bool notice_shown() const { return notice_; }
  // The terminal's contents are unknown: the next frame clears it and draws every cell.
  void Invalidate();
  // Appends the bytes that turn what the terminal shows into f; scrolls are the BIOS scrolls
  // made since the last frame, oldest first.
  void Encode(const Frame& f, std::span<const ScrollEvent> scrolls, std::string& out);
  void Encode(const Frame& f, std::string& out) { Encode(f, {}, out); }

  // The rows 0..last_row of f as lines for the normal screen, each ending in CR LF.
  std::string RowsForExit(const Frame& f, int last_row) const;
  // What gives the terminal its whole screen back as scroll region; empty when it has it.
  std::string RegionReset() const;

  int shown_rows() const { return shown_rows_; }
  int shown_cols() const { return shown_cols_; }
  int cells_written() const { return st_.cells_written; }  // in the last Encode
  std::string Notice() const;

 private:
  struct Pen {
    uint8_t fg = 7, bg = 0;
    bool bold = false, blink = false, underline = false;
    bool operator==(const Pen&) const = default;
  };
  // Everything that changes as bytes are written: copied to encode a frame two ways.
  struct State {
    Frame last;                           // what the terminal shows
    std::bitset<kRows * kCols> unknown;   // cells whose look on the terminal is not known
    bool invalid = true;
    bool pen_known = false;
    Pen pen;
    bool graphics = false;     // the DEC graphics set is selected
    int row = -1, col = -1;    // the terminal's cursor; -1 when not known
    bool cursor_shown = true;
    int shape = -1;            // 0 underline, 1 block, -1 not known
    int region_top = -1, region_bottom = -1;  // the scroll region; -1 when not known
    int cells_written = 0;
    bool moved = false;        // this frame moved the cursor or changed cells away from it
  };
  struct Way {
    bool scrolls = false;      // the frame's scrolls as terminal scrolls
    bool clear = false;        // clear the screen in the commonest blank colour first
  };

  static Pen ColoursFor(uint8_t attr, bool mono);  // the adapter's colours of an attribute
  Pen LookFor(uint8_t attr, bool mono) const;      // what this terminal draws them with
  // LookFor from the table made at the start: every cell of every frame asks it, some more
  // than once.
  const Pen& PenFor(uint8_t attr, bool mono) const { return pens_[mono ? 1 : 0][attr]; }
  uint8_t ShownChar(uint8_t ch, uint8_t attr, bool mono) const;
  bool Blank(uint8_t ch, uint8_t attr, bool mono) const;
  bool SameLook(const uint8_t* a, const uint8_t* b, bool mono) const;
  bool PenFits(uint8_t ch, uint8_t attr, bool mono) const;
  void SetPen(const Pen& p, std::string& out);
  void SetErasePen(uint8_t attr, bool mono, std::string& out);
  void AppendColor(std::string& sgr, uint8_t dos, bool background) const;
  // The bytes of one character; sets whether it needs the DEC graphics set.
  void Glyph(uint8_t ch, std::string& bytes, bool& graphics) const;
  void PutCell(uint8_t ch, uint8_t attr, bool mono, std::string& out);
  std::string MoveText(int row, int col) const;
  void MoveTo(int row, int col, std::string& out);
  bool RelativeRowsOk(int from, int to) const;

  void EncodeWay(const Frame& f, std::span<const ScrollEvent> scrolls, Way way, std::string& out);
  void ClearScreen(const Frame& f, bool coloured, std::string& out);
  void TerminalScroll(const ScrollEvent& s, bool mono, std::string& out);
  void DrawRow(const Frame& f, int r, std::string& out);
  // Blanks of one colour from column c: erased, or written as a repeat. Returns the column
  // after the cells done, or c when writing them is as cheap.
  int EraseRun(const Frame& f, int r, int c, std::string& out);
  int RepeatRun(const Frame& f, int r, int c, std::string& out);
  bool Changed(const Frame& f, int r, int c) const;
  // The rows cells are drawn on: the shown rows but the one the notice stands on.
  int DrawnRows() const;
  void Know(const Frame& f, int r, int c);
  void FinishFrame(const Frame& f, std::string& body, std::string& out);
  size_t LeastAfterClear(const Frame& f) const;

  TermCaps caps_;
  std::array<std::array<Pen, 256>, 2> pens_{};  // LookFor of each attribute, colour and mono
  int term_rows_ = kRows, term_cols_ = kCols;
  int shown_rows_ = kRows, shown_cols_ = kCols;
  bool notice_ = false;        // the notice of a small terminal stands on its last row
  bool erase_notice_ = false;  // the notice went from a row below the screen: erase it
  State st_;
};

}  // namespace pc::term
