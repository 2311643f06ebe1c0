// What windemo --help prints.
#include "windemo/windemo.h"

#include "console/usage.h"

namespace {

// Builds the --help text by joining this program's own wording with pieces shared by the screen
// programs. WindemoProgram puts the finished text into the Program it returns, so it is built on
// each run, before RunMain is entered.
constexpr std::string_view kHead =
    "Usage: windemo\n"
    "Show the window toolkit: frames, titles, shadows, pop-up and zooming windows,\n"
    "a file viewer, a DOS page and a loan-payment form, chosen from a menu bar.\n"
    "\n"
    "The arrow keys, Home, End, Enter and Esc work the menus. With a mouse, motion\n"
    "moves the highlight (more than one row or column is an arrow key), a click is\n"
    "Enter, the right button Esc, and the wheel is Up and Down (it scrolls the file\n"
    "viewer). In tmux the mouse needs 'set -g mouse on'.\n"
    "\n"
    "The screen is 80 x 25, drawn at the terminal's top left. A smaller terminal\n"
    "(80 x 24 is a common default) shows the part that fits, with a notice that\n"
    "says so; a resize redraws the screen.\n"
    "\n";

// The settings it takes besides those of every screen program.
constexpr std::string_view kMoreSettings =
    "  PC_MOUSE      on or off (default: a mouse when the terminal reports one)\n"
    "  PC_DRIVE_C    the host directory that is drive C: (default /)\n"
    "  NO_COLOR      set and not empty: draw without colour (reverse video and\n"
    "                bold keep every bar and field visible)\n";

}  // namespace

std::string WindemoUsage() {
  // kMoreSettings holds bare setting rows with no heading, so it must stay between the shared run
  // text and the shared end of the settings. Converting to std::string first gives operator+ a
  // string to build on.
  return std::string(kHead) + std::string(kScreenProgramRun) + std::string(kMoreSettings) +
         std::string(kScreenProgramSettingsEnd) + UsageEnd("windemo", kScreenExitStatuses);
}
