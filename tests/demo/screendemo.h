// The test-only demonstration program: coloured text, a zoomed shadowed box, key waits.
#pragma once
#include "console/runner.h"

// A full screen of coloured text that wraps and scrolls, as the program starts.
void ScreenDemoText(Console& c);
void ScreenDemoMain(Console& c);
Program ScreenDemoProgram();
