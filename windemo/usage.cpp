// What windemo --help prints.
#include "windemo/windemo.h"

#include "console/usage.h"

namespace {

constexpr std::string_view kHead =
    "Usage: windemo\n"
    "Show the window toolkit: frames, titles, shadows, pop-up and zooming windows,\n"
    "a file viewer, a DOS page and a loan-payment form, chosen from a menu bar.\n"
    "\n";

// The settings it takes besides those of every screen program.
constexpr std::string_view kMoreSettings =
    "  PC_MOUSE      on or off (default: a mouse when the terminal reports one)\n"
    "  PC_DRIVE_C    the host directory that is drive C: (default /)\n";

}  // namespace

std::string WindemoUsage() {
  return std::string(kHead) + std::string(kScreenProgramRun) + std::string(kMoreSettings) +
         std::string(kScreenProgramSettingsEnd) + UsageEnd("windemo", kScreenExitStatuses);
}
