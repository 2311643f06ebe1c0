// The closing part that every program's --help text shares.
#include "console/usage.h"

const std::string_view kScreenExitStatuses =
    "  0  the program ended normally\n"
    "  1  an unhandled run-time error\n"
    "  2  a bad setting, key script or command line, or a terminal that cannot draw\n"
    "  3  a headless run used up its key script\n";

std::string UsageEnd(std::string_view name, std::string_view exit_statuses) {
  std::string text =
      "Options:\n"
      "  --help        show this text and end\n"
      "  --version     show the version and end\n"
      "\n"
      "Exit status:\n";
  text += exit_statuses;
  text += "\nMore in ";
  text += name;
  text += "(1) and textsuite(7).\n";
  return text;
}
