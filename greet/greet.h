// The greeting demonstration and its text viewport routines.
#pragma once
#include <cstdint>
#include <string>

#include "console/runner.h"

// The program's own variables.
struct GreetState {
  int ViewTop = 0;
  int ViewBottom = 0;
  int ViewActive = 0;  // -1 while a viewport is set
  int ViewAttr = 7;
  int BounceColumn = 1;
  int BounceUp = -1;  // -1 while BounceColumn grows
  std::string UserName;
};

constexpr double kShownNumber = 18754.34;  // stored into a 16-bit integer before it is shown
constexpr float kClosingPause = 1.24f;

int ColorAttr(int fg, int bg);
void SplitAttr(int attribute, int& fg, int& bg);
// INT 10h function 06h over rows top..bottom: only top is 1-based, the rest are the BIOS's values.
void BiosScrollUp(Console& c, int top, int bottom, int left, int right, int attribute, int lines);

void ViewRows(Console& c, GreetState& g, int top, int bottom);
void ViewClear(Console& c, GreetState& g);
void ViewPrint(Console& c, GreetState& g, const std::string& text);
void ViewNewLine(Console& c, GreetState& g);
void ViewLocate(Console& c, GreetState& g, int row, int col);

void GreetMain(Console& c);
// What --help prints (usage.cpp).
std::string GreetUsage();
Program GreetProgram();
