// Keyboard input: key tests and reads, the line editor (function-key traps: console/traps.h).
#pragma once
#include <string>

#include "console/console.h"
#include "console/traps.h"

int ConKeyWaiting(Console& c);
std::string ConInkey(Console& c);
std::string ConInputLine(Console& c);

// Waits for the next key that no trap takes, and returns it as ConInkey would.
std::string ConWaitKey(Console& c);

constexpr int kLineEditorMax = 255;
