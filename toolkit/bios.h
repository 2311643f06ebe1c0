// Thin wrappers around BIOS video, memory and mouse services, and attribute arithmetic.
#pragma once
#include <cstdint>

#include "console/console.h"

enum MonitorCode { kMonoAdapter = 0, kCgaAdapter = 1, kEgaAdapter = 2, kMcgaAdapter = 3, kVgaAdapter = 4 };

int GetVideoMode(Console& c);
long MemoryBytes(Console& c);
int MakeAttr(int fg, int bg);
int AttrForeground(int attr);
int AttrBackground(int attr);
int MouseReset(Console& c);
void MouseStatus(Console& c, int& buttons, int& row, int& col);
void MouseMoveTo(Console& c, int row, int col);
int MonitorType(Console& c);
