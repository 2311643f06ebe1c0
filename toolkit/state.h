// The toolkit's program-wide values: one set per run, kept with the run's console state.
#pragma once
#include <array>
#include <string>

#include "console/console.h"

// The window stack holds this many open windows; entry 0 stands for the bare screen.
constexpr int kMaxWindows = 30;
// Frame styles 0-16 are filled; entry 17 stays empty.
constexpr int kFrameStyleEntries = 18;

// One entry of the window stack.
struct WindowEntry {
  int top = 0;       // screen row of the top frame line
  int left = 0;      // screen column of the left frame line
  int height = 0;    // rows, both frame lines included
  int width = 0;     // columns, both frame columns included
  int attr = 0;      // interior attribute: the window's text colour
  int shadow = 0;    // shadow kind 0-10
  int savedRow = 0;  // this window's cursor, recorded when a window is opened above it
  int savedCol = 0;
  std::string saved;  // the screen bytes under the window and its shadow
};

struct ToolkitState : ConsoleExtension {
  // Window manager.
  std::array<WindowEntry, kMaxWindows + 1> WindowStack{};
  int CurrentWindow = 0;
  int ZoomDelay = 500;
  std::array<std::string, kFrameStyleEntries> FrameStyles{};
  int MousePresent = 0;
  int MouseThreshold = 0;
  int MouseButtonsHeld = 0;  // the buttons GetKey saw held when it last read the mouse

  // Menu linkage between a bar and its pull-downs.
  int BarActive = 0;
  int PullDownOpen = 0;
  int PullDownStep = 0;

  // Field input: the mode of the field being edited and the parts of the last definition read.
  int InsertMode = 0;      // -1 insert, 0 overwrite; back to 0 whenever a field ends
  int UpperCaseInput = 0;  // -1 while the current text field turns letters into capitals
  std::string FieldType;   // "R" real, "I" integer, "S" text
  int FieldNumber = 0;
  int FieldRow = 0;
  int FieldCol = 0;
  int FieldLen = 0;
  int FieldDecimals = 0;
};

// The run's toolkit values, made on first use (with the frame styles filled and ZoomDelay 500).
ToolkitState& Toolkit(Console& c);
// The current window's entry of the stack.
WindowEntry& CurrentEntry(Console& c);
