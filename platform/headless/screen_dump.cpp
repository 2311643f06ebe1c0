// Screen-to-text conversion shared by the headless dump and the tests.
#include "platform/headless/screen_dump.h"

#include <cstdio>

#include "platform/core/codepage.h"

namespace pc {

// Reads the machine's text memory, where each cell is a character byte followed by its attribute
// byte, and turns it into text. Both whole-screen functions build on ScreenRow; one trims trailing
// blanks, the other keeps the full width.
std::string ScreenRow(const Machine& m, int row0) {
  const uint8_t* t = m.Text() + row0 * kCols * 2;
  std::string out;
  for (int c = 0; c < kCols; ++c) AppendUtf8(out, Cp437ToUnicode(t[c * 2]));
  return out;
}

std::string ScreenLines(const Machine& m) {
  std::string out;
  for (int r = 0; r < kRows; ++r) {
    std::string row = ScreenRow(m, r);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    out += row;
    out += '\n';
  }
  return out;
}

std::string ScreenDump(const Machine& m) {
  std::string out;
  for (int r = 0; r < kRows; ++r) out += ScreenRow(m, r) + "\n";
  out += "--\n";
  const uint8_t* t = m.Text();
  char hex[3];
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      // The + 1 picks the attribute byte: row 1, column 2 reads byte (80 + 2) * 2 + 1 = 165.
      std::snprintf(hex, sizeof hex, "%02X", t[(r * kCols + c) * 2 + 1]);
      out += hex;
    }
    out += '\n';
  }
  // Positions are printed counting from 1.
  out += "cursor " + std::to_string(m.CursorRow() + 1) + " " + std::to_string(m.CursorCol() + 1) +
         (m.CursorVisible() ? " visible\n" : " hidden\n");
  out += "beeps " + std::to_string(m.beeps()) + "\n";
  return out;
}

}  // namespace pc
