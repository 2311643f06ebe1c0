// Time: the seconds timer, the delay and the beep.
#pragma once
#include "console/console.h"

double ConTimer(Console& c);
void ConDelay(Console& c, double seconds);
void ConBeep(Console& c, int count = 1);
// Lets the time pass after showing the screen: the toolkit's counted pauses (the zoom steps).
void ConPause(Console& c, double seconds);
