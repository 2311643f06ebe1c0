// What windemo --help prints.
#include "windemo/windemo.h"

#include "console/usage.h"

namespace {

constexpr std::string_view kHead =
    "Usage: windemo\n"
    "Show the window toolkit: frames, titles, shadows, pop-up and zooming windows,\n"
    "a file viewer, a DOS page and a loan-payment form, chosen from a menu bar.\n"
    "\n"
    "It takes no arguments. On a terminal it draws an 80 x 25 screen; otherwise it\n"
    "runs headless, its keys from a key script.\n"
    "\n"
    "Settings (environment):\n"
    "  PC_KEYS       a key script: run headless with these keys\n"
    "                (stdin is the key script when it is not a terminal)\n"
    "  PC_SCREEN     the file a headless run writes its last screen to\n"
    "  PC_ADAPTER    vga, ega, mcga, cga or mono (default vga)\n"
    "  PC_MOUSE      on or off (default: a mouse when the terminal reports one)\n"
    "  PC_DRIVE_C    the host directory that is drive C: (default /)\n"
    "  PC_PALETTE    vga for the exact VGA colours on a direct-colour terminal\n"
    "  TERM          the terminal's type\n"
    "  ESCDELAY      milliseconds a lone Esc waits to be a key (default 25)\n"
    "\n";

}  // namespace

std::string WindemoUsage() { return std::string(kHead) + UsageEnd("windemo", kScreenExitStatuses); }
