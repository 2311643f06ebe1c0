// What greet --help prints.
#include "greet/greet.h"

#include "console/usage.h"

namespace {

// What it does; how it runs and its settings are those of every screen program.
constexpr std::string_view kHead =
    "Usage: greet\n"
    "Bounce a line across a window of the screen until a key is pressed, then ask\n"
    "for your name and greet you.\n"
    "\n";

}  // namespace

std::string GreetUsage() {
  return std::string(kHead) + std::string(kScreenProgramRun) + std::string(kScreenProgramSettingsEnd) +
         UsageEnd("greet", kScreenExitStatuses);
}
