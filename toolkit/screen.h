// Screen primitives: rectangles, text at a position, saved areas and the framed, zoomed box.
#pragma once
#include <string>
#include <string_view>

#include "console/console.h"

void FillRect(Console& c, int row, int col, int rows, int cols, int ch, int attr);
void PaintRect(Console& c, int row, int col, int rows, int cols, int attr);
void RestoreRect(Console& c, int row, int col, int rows, int cols, int shadow, const std::string& buffer);
void WriteAt(Console& c, int row, int col, std::string_view text, int attr);
void ShiftRect(Console& c, int direction, std::string& buffer, int row, int col, int rows, int cols);
// left, top, right + 1, bottom + 1: a caller passes left + width and top + height.
void PaintWindow(Console& c, int delay, std::string_view frame, int left, int top, int right1,
                 int bottom1, int interior_attr, int frame_attr, int zoom, int shadow_attr,
                 int shadow, std::string& save);

// The bytes a save buffer needs for a box of that size with that shadow kind.
int SaveBytes(int rows, int cols, int shadow);
