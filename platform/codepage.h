// Code page 437 to Unicode, as the screen dump and the terminal show the text screen.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

char32_t Cp437ToUnicode(uint8_t code);
void AppendUtf8(std::string& out, char32_t c);
std::string Cp437ToUtf8(std::string_view text);

}  // namespace pc
