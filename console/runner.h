// The program runner every program's main uses: settings, presenter, command tail, end.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/command_line.h"
#include "console/console.h"

enum class ProgramKind {
  Screen,  // terminal presenter on a terminal, headless otherwise
  Line,    // printed text to stdout
};

struct Program {
  std::string name;
  ProgramKind kind = ProgramKind::Screen;
  std::function<void(Console&)> main;
  // What --help prints: the usage line, what the program does, its arguments, the settings that
  // matter to it and its exit statuses.
  std::string usage = {};
  // The arguments are the DOS command tail, which holds at most 126 characters. A program that
  // reads its arguments only as a list (a batch mode) takes any number of any length.
  bool dos_command_tail = true;
  // How many arguments the program takes besides its options (one more is refused at start):
  // unless it says, none for a screen program and any number for a line program. Its options
  // that take a value.
  size_t max_arguments = kind == ProgramKind::Screen ? 0 : SIZE_MAX;
  std::vector<ValueOption> value_options = {};
};

// Exit statuses beyond the program's own.
constexpr int kStatusError = 1;         // an unhandled run-time error, or output, a dump or a printer command that failed
constexpr int kStatusBadStart = 2;      // a bad setting, key script or command line
constexpr int kStatusScriptEnded = 3;   // the headless key script was used up

// The version --version prints after the program's name and "(textsuite)".
std::string_view SuiteVersion();

// Answers a command line that does not run the program, before anything else runs: the usage
// or the version on out (status 0), or one line on err for an unknown option, a missing value or
// an argument too many (status 2). Nothing when the program runs.
std::optional<int> AnswerCommandLine(const Program& program, const CommandLine& line, std::ostream& out,
                                     std::ostream& err);

// Runs the program as a process does: settings from the environment, arguments from argv.
int RunMain(const Program& program, int argc, char** argv);

// An in-process run on a fresh machine, for tests.
struct RunOptions {
  std::map<std::string, std::string> env;  // settings, as the environment would hold them
  std::vector<std::string> args;
  std::optional<std::string> working_dir = std::nullopt;  // the host working directory; the process's when unset
  int script_fd = -1;  // a screen program's key script is read from here as stdin would be
  // Called on the fresh machine before the program starts (a test sets its disk or DOS version).
  std::function<void(pc::Machine&)> machine_setup = nullptr;
};
struct RunResult {
  int status = 0;
  std::string out;   // what the program wrote to stdout
  std::string err;   // what it wrote to stderr
  std::string dump;  // the final screen dump (headless runs)
};
// Screen programs run headless with the key script (PC_KEYS in env overrides it);
// line programs run with the line presenter.
RunResult RunInProcess(const Program& program, const std::string& script, RunOptions options = {});
