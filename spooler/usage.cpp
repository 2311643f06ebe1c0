// What qltdemo --help prints.
#include "spooler/qltdemo.h"

#include "console/usage.h"

namespace {

// Holds the fixed part of the --help text, to which QltdemoUsage adds the shared ending for screen
// programs. The defaults and ranges in it are plain words, so a changed setting, such as the
// queue's default of 10 files, has to be changed here as well. The empty line at its end keeps the
// ending apart from the settings.
constexpr std::string_view kHead =
    "Usage: qltdemo\n"
    "Walk through the print-queue toolkit on the resident print spooler: list the\n"
    "queue, queue a file and a wild-card group, cancel a name, empty the queue.\n"
    "\n"
    "It takes no arguments; it asks for the file names (DOS names on drive C:).\n"
    "On a terminal it draws an 80 x 25 screen; otherwise it runs headless, its keys\n"
    "from a key script.\n"
    "\n"
    "Settings (environment):\n"
    "  PC_SPOOLER        on (default); off removes the resident spooler; cups or\n"
    "                    cups:NAME keeps the queue on a CUPS destination\n"
    "  PC_SPOOLER_QUEUE  how many files the queue holds, 1 to 32 (default 10)\n"
    "  XDG_STATE_HOME    the queue is kept in textsuite/print-queue under it\n"
    "                    (default ~/.local/state)\n"
    "  CUPS_SERVER       the CUPS scheduler, as for lp\n"
    "  PC_DRIVE_C        the host directory that is drive C: (default /)\n"
    "  PC_KEYS           a key script: run headless with these keys\n"
    "                    (stdin is the key script when it is not a terminal)\n"
    "  PC_SCREEN         the file a headless run writes its last screen to (a\n"
    "                    picture when the name ends in .svg)\n"
    "  PC_RECORD         the file the run is recorded in (asciicast, for a player)\n"
    "  PC_ADAPTER        vga, ega, mcga, cga or mono (default vga)\n"
    "  TERM              the terminal's type\n"
    "\n";

}  // namespace

// The head is copied into a string first because a string_view has no + to join it with the
// ending.
std::string QltdemoUsage() { return std::string(kHead) + UsageEnd("qltdemo", kScreenExitStatuses); }
