// A small terminal model: what the bytes a terminal is sent do to its screen and cursor, for
// the sequences this system's encoder and a curses library write to the terminals tested
// (xterm-256color, tmux-256color, screen-256color, linux). What it does not know it counts.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/cell_encoder.h"

namespace termmodel {

struct Cell {
  char32_t ch = U' ';
  int fg = -1, bg = -1;  // colour numbers (0-7, 8-15 bright, up to 255); -1 the default colour
  bool bold = false, blink = false, underline = false, reverse = false;
};

class Terminal {
 public:
  // bce: erased and scrolled-in cells take the current background; otherwise the default one.
  Terminal(int rows, int cols, bool bce);
  void Feed(std::string_view bytes);

  const Cell& At(int row, int col) const { return cells_[size_t(row * cols_ + col)]; }
  int rows() const { return rows_; }
  int cols() const { return cols_; }
  int row() const { return row_; }
  int col() const { return col_; }
  bool cursor_visible() const { return cursor_visible_; }
  // Sequences the model does not know, as written (at most the first 20).
  const std::vector<std::string>& unknown() const { return unknown_; }

 private:
  void Print(char32_t ch);
  void LineFeed();
  void ReverseIndex();
  void ScrollUp(int top, int bottom, int n);
  void ScrollDown(int top, int bottom, int n);
  Cell Erased() const;
  void EraseCells(int row, int from, int to);
  void Csi(const std::string& params, char intermediate, char final, const std::string& whole);
  void Sgr(const std::vector<int>& p);
  void Unknown(const std::string& seq);

  int rows_, cols_;
  bool bce_;
  std::vector<Cell> cells_;
  int row_ = 0, col_ = 0;
  bool pending_wrap_ = false;
  bool autowrap_ = true;
  bool cursor_visible_ = true;
  int top_ = 0, bottom_;
  Cell pen_;
  bool graphics_g0_ = false, graphics_g1_ = false, shifted_ = false;
  char32_t last_printed_ = 0;
  int saved_row_ = 0, saved_col_ = 0;
  std::string pending_;  // an incomplete sequence or character from the last Feed
  std::vector<std::string> unknown_;
};

// How a PC cell should look on a terminal with these capabilities: code page 437 as Unicode,
// the DOS colours as the terminal's numbers (bright as bold with 8 colours).
Cell Expected(uint8_t ch, uint8_t attr, const pc::term::TermCaps& caps, bool mono = false);
// Whether the terminal shows what the PC cell should look like; a blank shows only its
// background and underline.
bool SameLook(const Cell& shown, const Cell& want);
// The first difference between the terminal and the frame (cells, then the cursor), or "".
std::string Difference(const Terminal& t, const pc::term::Frame& f, const pc::term::TermCaps& caps);

}  // namespace termmodel
