// The colours of a text attribute as the adapter shows them: the 16 DOS colours as VGA shows
// them, blink, and the monochrome attributes of video mode 7.
#pragma once
#include <array>
#include <cstdint>

namespace pc {

// The red, green and blue of the 16 DOS colours (DOS colour 1 is blue, 6 brown).
inline constexpr std::array<std::array<uint8_t, 3>, 16> kVgaColours{{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

// What a cell's attribute shows: the DOS colour of its character (0-15) and of its background
// (0-7; bit 7 of the attribute blinks the character), and the monochrome underline.
struct CellColours {
  uint8_t fg = 7, bg = 0;
  bool blink = false, underline = false;
  bool operator==(const CellColours&) const = default;
};

// In video mode 7 (mono) the attribute is one of normal, bright, underlined, reverse video or
// invisible, shown in grey and white on black.
constexpr CellColours AttributeColours(uint8_t attr, bool mono) {
  CellColours p;
  p.blink = (attr & 0x80) != 0;
  if (!mono) {
    p.fg = attr & 0x0F;
    p.bg = (attr >> 4) & 7;
  } else if ((attr & 0x77) == 0) {
    p.fg = p.bg = 0;
  } else if ((attr & 0x77) == 0x70) {
    p.fg = 0;
    p.bg = 7;
  } else {
    p.fg = (attr & 8) ? 15 : 7;
    p.underline = (attr & 7) == 1;
  }
  return p;
}

}  // namespace pc
