// The test-only demonstration program: coloured text, a zoomed shadowed box, key waits.
#pragma once
#include "console/runner.h"

void ScreenDemoMain(Console& c);
Program ScreenDemoProgram();
