// Code page 437 to Unicode, as the screen dump and the terminal show the text screen.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

char32_t Cp437ToUnicode(uint8_t code);
void AppendUtf8(std::string& out, char32_t c);
std::string Cp437ToUtf8(std::string_view text);

// For a terminal whose locale is not UTF-8: the ASCII look-alike of a code (lines as - | +),
// and the DEC special graphics character that draws it (single lines for double lines,
// shades and a few symbols), or 0 when that set has none.
char Cp437ToAscii(uint8_t code);
char Cp437ToDecGraphics(uint8_t code);

}  // namespace pc
