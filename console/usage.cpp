// The closing part that every program's --help text shares.
#include "console/usage.h"

// Keeps the fixed wording of the screen programs' help in pieces and joins the closing part at run
// time. The run text stops right after a settings line, so further settings can follow before
// kScreenProgramSettingsEnd closes the list with a blank line. UsageEnd then starts directly at
// its options heading.
const std::string_view kScreenProgramRun =
    "It takes no arguments (one given is exit status 2). On a terminal it draws an\n"
    "80 x 25 screen; otherwise it runs headless, its keys from a key script.\n"
    "\n"
    "Settings (environment):\n"
    "  PC_KEYS       a key script: run headless with these keys\n"
    "                (stdin is the key script when it is not a terminal)\n"
    "  PC_SCREEN     the file a headless run writes its last screen to (a picture\n"
    "                when the name ends in .svg)\n"
    "  PC_RECORD     the file the run is recorded in (asciicast, for a player)\n"
    "  PC_ADAPTER    vga, ega, mcga, cga or mono (default vga)\n";

const std::string_view kScreenProgramSettingsEnd =
    "  PC_PALETTE    vga for the exact VGA colours on a direct-colour terminal\n"
    "  TERM          the terminal's type\n"
    "  ESCDELAY      milliseconds a lone Esc waits to be a key (default 25)\n"
    "\n";

// Each line, the last included, ends in a newline, which UsageEnd relies on for its spacing.
const std::string_view kScreenExitStatuses =
    "  0  the program ended normally\n"
    "  1  an unhandled run-time error, or a screen dump, picture, recording or\n"
    "     output that could not be written whole\n"
    "  2  a bad setting, key script or command line, or a terminal that cannot draw\n"
    "  3  a headless run used up its key script\n";

std::string UsageEnd(std::string_view name, std::string_view exit_statuses) {
  std::string text =
      "Options:\n"
      "  -h, --help    show this text and end\n"
      "  --version     show the version and end\n"
      "\n"
      "Exit status:\n";
  text += exit_statuses;
  // This newline makes a blank line only if exit_statuses ended with its own. With name "dirbench"
  // the line reads "More in dirbench(1) and textsuite(7)."
  text += "\nMore in ";
  text += name;
  text += "(1) and textsuite(7).\n";
  return text;
}
