// Text screen output: cursor, colour, clearing, printing with wrap and scroll, read-back.
#pragma once
#include <optional>
#include <string_view>

#include "console/console.h"

using OptInt = std::optional<int>;

void ConLocate(Console& c, OptInt row = {}, OptInt col = {}, OptInt visible = {},
               OptInt start = {}, OptInt stop = {});
void ConColor(Console& c, OptInt fg = {}, OptInt bg = {}, OptInt border = {});
void ConCls(Console& c);
void ConPrint(Console& c, std::string_view text);
void ConNewLine(Console& c);
void ConNextZone(Console& c);
void ConTab(Console& c, int n);
int ConCsrLin(Console& c);
int ConPos(Console& c);
int ConScreen(Console& c, int row, int col, int want_attr = 0);

// The free columns left on the current line (0 while a line feed is pending).
int ConColumnsLeft(const Console& c);
// Puts the hardware cursor where the console cursor is, while it is visible.
void ConSyncCursor(Console& c);
