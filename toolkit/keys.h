// The toolkit's key reader: keys, and mouse motion and buttons read as keys.
#pragma once
#include <string>

#include "console/console.h"

// Typed characters and extended codes the toolkit's interactive routines know.
constexpr char kKeyEnter = 13;
constexpr char kKeyEsc = 27;
constexpr char kExtHome = 71;
constexpr char kExtUp = 72;
constexpr char kExtPgUp = 73;
constexpr char kExtLeft = 75;
constexpr char kExtRight = 77;
constexpr char kExtEnd = 79;
constexpr char kExtDown = 80;
constexpr char kExtPgDn = 81;

// A letter a-z as its capital, any other character as it is: how typed letters, hot keys and
// type letters are compared.
constexpr char Upper(char ch) { return ch >= 'a' && ch <= 'z' ? char(ch - 'a' + 'A') : ch; }

// Waits for one key or one mouse action. typed and extended are one-character texts: a key sets
// one of them and leaves the other NUL (a mouse pass may set both). The mouse is read as motion
// from the centre cell (row 10, column 40, 0-based): more than one row, or more than
// MouseThreshold columns, is one arrow key; the left button is Enter, the right one Esc, once
// for each press however long it is held.
void GetKey(Console& c, std::string& typed, std::string& extended);
