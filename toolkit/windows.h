// The window manager: the stack of pop-up windows, window-relative printing, titles, scrolling.
#pragma once
#include <string_view>

#include "console/console.h"
#include "toolkit/state.h"

// One-time set-up: ZoomDelay 500, the frame styles, entry 0's colour from the cell under the
// cursor, the mouse.
void InitWindows(Console& c);
// Pushes and draws a window (zoom 1 grows it from its centre). A 31st window raises run-time
// error 9 and draws nothing.
void OpenWindow(Console& c, int top, int left, int height, int width, int iattr, int fattr,
                int style, int sattr, int kind, int zoom);
// Pops the current window, putting back what was under it; harmless with none open.
void CloseWindow(Console& c);
// Draws a framed box with its shadow (and zoom) without saving anything or touching the stack,
// the cursor or the colour.
void DrawBox(Console& c, int top, int left, int height, int width, int iattr, int fattr,
             int style, int sattr, int kind, int zoom);
void ClearWindow(Console& c);
// Offsets count from the current window's top-left frame corner.
void WinPrint(Console& c, int row, int col, std::string_view text);
void WinPrintCentered(Console& c, int row, std::string_view text);
void PrintCentered(Console& c, int row, int col1, int col2, std::string_view text, int attr);
// Writes a title on the current window's frame at place 1-6 (frames.h, TitlePlace).
void TitleWindow(Console& c, int location, int attr, std::string_view text);
void WinLocate(Console& c, int row, int col);
// "U" scrolls the current window's interior up one row; anything else scrolls it down.
void ScrollWindow(Console& c, std::string_view direction);
void SetColorAttr(Console& c, int attr);
