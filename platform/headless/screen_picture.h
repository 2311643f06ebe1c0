// The text screen as a picture: an SVG of the 80 x 25 cells in their colours, and the cursor.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

class Machine;

// What the picture shows: the cells of video memory (character, attribute), the video mode's
// kind of attributes and the hardware cursor.
struct ScreenLook {
  const uint8_t* cells = nullptr;  // 80 x 25 pairs
  bool mono = false;               // video mode 7: monochrome attributes
  int cursor_row = 0, cursor_col = 0;
  bool cursor_visible = true;
  int cursor_start = 6, cursor_stop = 7;  // the scan lines of the cursor's shape
};

ScreenLook ScreenLookOf(const Machine& m);

// The size of a cell in the picture, and the lines of the character box the cursor's scan
// lines are counted in (8 in the colour modes, 14 in mode 7).
inline constexpr int kPictureCellWidth = 10;
inline constexpr int kPictureCellHeight = 20;
constexpr int CursorLines(bool mono) { return mono ? 14 : 8; }

// The SVG: one rectangle per run of a background colour (the commonest one behind the whole
// screen), one text element per run of a character colour, code page 437 as Unicode; the
// blinking characters blink by an animation, mode 7's underlines are lines under the cells,
// and the cursor is a bar over the scan lines of its shape, in the colour of its cell's
// character.
std::string ScreenSvg(const ScreenLook& look);

// Whether a screen file's name asks for the picture: it ends in ".svg", in any case.
bool IsPictureFileName(std::string_view path);

}  // namespace pc
