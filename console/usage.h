// The closing part that every program's --help text shares.
#pragma once
#include <string>
#include <string_view>

// What a screen program without arguments says of how it runs, and the first settings it
// takes; then the settings it ends with (and the blank line after them).
extern const std::string_view kScreenProgramRun;
extern const std::string_view kScreenProgramSettingsEnd;

// The exit statuses of a screen program.
extern const std::string_view kScreenExitStatuses;

// The options every program answers, the exit statuses given (one indented line each), and
// where the manual pages are: what follows a usage text's settings and the blank line after them.
std::string UsageEnd(std::string_view name, std::string_view exit_statuses);
