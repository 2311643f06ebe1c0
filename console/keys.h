// Keyboard input: key tests and reads, the line editor, function-key traps.
#pragma once
#include <string>

#include "console/console.h"

int ConKeyWaiting(Console& c);
std::string ConInkey(Console& c);
std::string ConInputLine(Console& c);
// Registers (or, with an empty handler, removes) the handler of function key n (1-12).
void ConOnKey(Console& c, int fkey, ConHandler handler);

// Waits for the next key that no trap takes, and returns it as ConInkey would.
std::string ConWaitKey(Console& c);

constexpr int kLineEditorMax = 255;
