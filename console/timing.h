// Time: the seconds timer, the delay and the beep.
#pragma once
#include "console/console.h"

double ConTimer(Console& c);
void ConDelay(Console& c, double seconds);
void ConBeep(Console& c, int count = 1);
