// The test-only scrolling demonstration: BIOS scrolls, a clear in colour, printing that scrolls.
#pragma once
#include "console/runner.h"

void ScrollDemoMain(Console& c);
Program ScrollDemoProgram();
