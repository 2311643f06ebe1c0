// Code page 437 and Unicode: the text screen as the screen dump and the terminal show it, and
// typed UTF-8 as the keys of code page 437 characters.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

char32_t Cp437ToUnicode(uint8_t code);
void AppendUtf8(std::string& out, char32_t c);
std::string Cp437ToUtf8(std::string_view text);

// The code of a Unicode character in code page 437, above ASCII (128-255, then the graphics
// of 1-31); 0 when the code page has none.
uint8_t UnicodeToCp437(char32_t c);

// One UTF-8 sequence at the start of s (not empty): kDone with its character and length (1 for
// an ASCII byte); kShort when s ends inside it; kBad with the count of bytes before the one
// that breaks it (1 for a byte that starts no sequence: a continuation byte or F8-FF).
enum class Utf8 { kDone, kShort, kBad };
Utf8 DecodeUtf8(std::string_view s, char32_t& c, size_t& length);

// For a terminal whose locale is not UTF-8: the ASCII look-alike of a code (lines as - | +),
// and the DEC special graphics character that draws it (single lines for double lines,
// shades and a few symbols), or 0 when that set has none.
char Cp437ToAscii(uint8_t code);
char Cp437ToDecGraphics(uint8_t code);

}  // namespace pc
