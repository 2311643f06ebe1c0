// The scrolling pick list and its page painter.
#pragma once
#include <span>
#include <string>

#include "console/console.h"

// Items are elements 1 .. count (element 0 is not used). Both draw into the current window.

// Lets the user pick one item: current is the item picked, 0 after Esc.
void PickList(Console& c, std::span<const std::string> items, int count, int& current, int first,
              int barAttr);
// Draws one page from item top on lines 1 .. lines; a short last page sets line to its last line.
void DrawPickPage(Console& c, std::span<const std::string> items, int count, int top, int& line,
                  int lines);
