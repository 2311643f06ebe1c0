// The text screen as text: the headless dump and the plain screen lines.
#pragma once
#include <string>

#include "platform/machine.h"

namespace pc {

// One screen row as UTF-8, 80 characters, code page 437 shown as the terminal shows it.
std::string ScreenRow(const Machine& m, int row0);
// The 25 rows, right-trimmed, each ending in a newline.
std::string ScreenLines(const Machine& m);
// The full dump: 25 text rows, "--", 25 rows of 160 hex digits, the cursor line, the beep line.
std::string ScreenDump(const Machine& m);

}  // namespace pc
