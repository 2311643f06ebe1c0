// Menus: the vertical pop-up menu and the menu bar with its pull-downs.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "console/console.h"

// Items are elements 1 .. count (element 0 is not used). Both draw into the current window.

// A vertical menu of centred items. flags: character i "0" disables item i. style: 1 paints the
// row, 2 the item and a column on each side, 3 draws a pointer left of it. choice is the item
// picked, 0 after Esc, after Left/Right while the bar is active, or when no item can be picked.
void PopMenu(Console& c, std::span<const std::string> items, std::string_view flags, int count,
             int& choice, int& remembered, int barAttr, int hotAttr, int disabledAttr, int style,
             int hot);

// A menu bar on window row rowOffset, gap blank columns before and between items. flags:
// character i "1" when item i owns a pull-down. choice is the item picked, 0 after Esc.
void BarMenu(Console& c, std::span<const std::string> items, std::string_view flags, int count,
             int& choice, int remembered, int barAttr, int hotAttr, int hot, int gap,
             int rowOffset);
