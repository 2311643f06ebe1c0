// Reads a screen picture back with an XML parser: the character of each cell, its colours,
// whether it blinks or is underlined, and the cursor's bars.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/memory.h"

namespace picture {

struct Cell {
  char32_t ch = U' ';
  int fg = -1;  // the DOS colour of the character; -1 where no character is drawn
  int bg = -1;  // the DOS colour behind it
  bool blink = false;
  bool underline = false;
  int underline_colour = -1;
};

struct Bar {
  double x = 0, y = 0, width = 0, height = 0;
  int colour = -1;
};

struct Screen {
  std::array<Cell, pc::kRows * pc::kCols> cells{};
  std::vector<Bar> cursor;  // empty when no cursor is shown
  size_t texts = 0, rects = 0;
  const Cell& At(int row, int col) const { return cells[size_t(row * pc::kCols + col)]; }
};

// Parses the SVG; false (with what went wrong in error) when it is not well-formed XML or
// holds what a screen picture does not: an unknown colour, an element off the cell grid.
bool ReadScreenPicture(std::string_view svg, Screen& screen, std::string& error);

// The first difference between a picture read back and a screen dump's cells (the text rows
// and the attributes; mono for video mode 7), or "". A blank cell shows only its background.
std::string DifferenceFromDump(const Screen& screen, const std::string& dump, bool mono);

}  // namespace picture
