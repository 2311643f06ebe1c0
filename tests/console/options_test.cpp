// --help, --version and unknown "--" options on every program, run as processes from the build:
// answered before the settings are checked and before any presenter starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/command_line.h"
#include "console/runner.h"
#include "dirtools/listers.h"
#include "greet/greet.h"
#include "lextrap/lextrap.h"
#include "spooler/qltdemo.h"
#include "support/test_support.h"
#include "windemo/windemo.h"

namespace {

struct Built {
  const char* path;  // under the build folder
  Program program;
};

std::vector<Built> AllPrograms() {
  return {{"windemo/windemo", WindemoProgram()},   {"lextrap/lextrap", LextrapProgram()},
          {"spooler/qltdemo", QltdemoProgram()},   {"dirtools/dirlist1", Dirlist1Program()},
          {"dirtools/dirlist2", Dirlist2Program()}, {"dirtools/dirsum", DirsumProgram()},
          {"dirtools/dirbench", DirbenchProgram()}, {"greet/greet", GreetProgram()}};
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

enum class Answer { Usage, Version, Unknown };

// The reading itself: each line with a program that takes -d with a value and two arguments.
TEST(CommandLine, OptionsTheDoubleDashAndTheArguments) {
  using A = CommandLine::Answer;
  using Options = std::vector<std::pair<char, std::string>>;
  using Args = std::vector<std::string>;
  struct Case {
    Args args;
    A answer;
    std::string fault;
    Options options;
    Args arguments;
  } cases[] = {
      {{}, A::Run, "", {}, {}},
      {{"A", "B"}, A::Run, "", {}, {"A", "B"}},
      {{"A", "B", "C"}, A::Refused, "unexpected argument 'C'", {}, {}},
      {{"-", "A"}, A::Run, "", {}, {"-", "A"}},  // "-" alone is an argument
      {{"--", "-A", "--help"}, A::Run, "", {}, {"-A", "--help"}},
      {{"--", "--"}, A::Run, "", {}, {"--"}},  // only the first ends the options
      {{"A", "--", "-h", "B"}, A::Refused, "unexpected argument 'B'", {}, {}},
      {{"-h"}, A::Usage, "", {}, {}},
      {{"A", "B", "C", "--help"}, A::Usage, "", {}, {}},  // answered before the arguments are counted
      {{"--version", "-h"}, A::Version, "", {}, {}},
      {{"-x", "--help"}, A::Refused, "unknown option '-x'", {}, {}},  // the first decides
      {{"--helpme"}, A::Refused, "unknown option '--helpme'", {}, {}},
      {{"-dI", "-d", "q", "A"}, A::Run, "", {{'d', "I"}, {'d', "q"}}, {"A"}},
      {{"-d", "-h"}, A::Run, "", {{'d', "-h"}}, {}},  // the value is the next argument, whatever it is
      {{"-d"}, A::Refused, "-d needs a dialect", {}, {}},
      {{"A", "-d"}, A::Refused, "-d needs a dialect", {}, {}},
      {{"--d", "I"}, A::Refused, "unknown option '--d'", {}, {}},
  };
  for (const Case& k : cases) {
    std::string shown;
    for (const std::string& a : k.args) shown += "[" + a + "]";
    const CommandLine line = ReadCommandLine(k.args, {{'d', "a dialect"}}, 2);
    EXPECT_EQ(line.answer, k.answer) << shown;
    EXPECT_EQ(line.fault, k.fault) << shown;
    EXPECT_EQ(line.options, k.options) << shown;
    EXPECT_EQ(line.arguments, k.arguments) << shown;
  }
}

TEST(ProgramOptions, HelpVersionAndUnknownOptionsOnEveryProgram) {
  // Settings that would end a run at start, a key script that would run a screen program: an
  // option is answered before either is looked at.
  const std::string bad_start = "PC_ADAPTER=foo PC_DRIVE_C=/no/such/dir PC_KEYS='{Nope}' ";
  struct Case {
    std::string env;
    std::string args;
    Answer answer;
  } cases[] = {
      {"", "--help", Answer::Usage},
      {"", "--version", Answer::Version},
      {"", "--frobnicate", Answer::Unknown},
      {bad_start, "--help", Answer::Usage},
      {bad_start, "--version", Answer::Version},
      {bad_start, "--help=x", Answer::Unknown},
      {"", "'*.*' --version --help", Answer::Version},  // the first option decides
      {"", "- --help", Answer::Usage},
      {"", "-h", Answer::Usage},
      {bad_start, "-h", Answer::Usage},
      {"", "-x", Answer::Unknown},
      {"", "-hx", Answer::Unknown},
  };
  for (const Built& b : AllPrograms()) {
    const std::string& name = b.program.name;
    ASSERT_FALSE(b.program.usage.empty()) << name;
    EXPECT_EQ(FirstLine(b.program.usage).rfind("Usage: " + name, 0), 0u) << name;
    EXPECT_NE(b.program.usage.find("\nExit status:\n"), std::string::npos) << name;
    for (const Case& k : cases) {
      const std::string command = k.env + SUITE_BINARY_DIR + "/" + b.path + " " + k.args;
      CommandResult r = RunCommandApart(command);
      SCOPED_TRACE(command);
      switch (k.answer) {
        case Answer::Usage:
          EXPECT_EQ(r.status, 0);
          EXPECT_EQ(r.out, b.program.usage);
          EXPECT_EQ(r.err, "");
          break;
        case Answer::Version:
          EXPECT_EQ(r.status, 0);
          EXPECT_EQ(r.out, name + " (textsuite) " + std::string(SuiteVersion()) + "\n");
          EXPECT_EQ(r.err, "");
          break;
        case Answer::Unknown: {
          const std::string option = k.args;
          EXPECT_EQ(r.status, kStatusBadStart);
          EXPECT_EQ(r.out, "");
          EXPECT_EQ(r.err, name + ": unknown option '" + option + "'; '" + name + " --help' lists the options\n");
          break;
        }
      }
    }
  }
}

// An argument a program does not take ends it at start, before its settings are looked at: any
// argument to the screen programs, a second file specification to a lister.
TEST(ProgramOptions, AnArgumentAProgramDoesNotTakeIsRefused) {
  struct Case {
    const char* path;
    std::string args, refused;
  } cases[] = {
      {"windemo/windemo", "foo", "foo"},
      {"windemo/windemo", "-- -h", "-h"},
      {"spooler/qltdemo", "'*.*'", "*.*"},
      {"greet/greet", "Ann", "Ann"},
      {"greet/greet", "--", ""},  // nothing after it: the program runs
      {"dirtools/dirlist1", "'*.BAS' '*.TXT'", "*.TXT"},
      {"dirtools/dirlist2", "A -- B", "B"},
      {"dirtools/dirsum", "-- A B", "B"},
      {"dirtools/dirbench", "A B C", "B"},
  };
  for (const Case& k : cases) {
    const std::string name = std::string(k.path).substr(std::string(k.path).find('/') + 1);
    const std::string command = std::string("PC_DRIVE_C=/no/such/dir PC_KEYS= ") + SUITE_BINARY_DIR + "/" + k.path +
                                " " + k.args;
    CommandResult r = RunCommandApart(command);
    SCOPED_TRACE(command);
    if (std::string(k.refused).empty()) {
      EXPECT_NE(r.err.find("PC_DRIVE_C"), std::string::npos) << r.err;  // it ran and checked its settings
      EXPECT_EQ(r.status, kStatusBadStart);
      continue;
    }
    EXPECT_EQ(r.status, kStatusBadStart);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, name + ": unexpected argument '" + k.refused + "'; '" + name + " --help' lists the options\n");
  }
}

// A program that does not say how many arguments it takes: a screen program takes none, a line
// program any number.
TEST(ProgramOptions, AScreenProgramTakesNoArgumentsUnlessItSaysSo) {
  struct Case {
    ProgramKind kind;
    std::vector<std::string> args;
    bool runs;
  } cases[] = {
      {ProgramKind::Screen, {}, true},
      {ProgramKind::Screen, {"foo"}, false},
      {ProgramKind::Line, {"foo", "bar", "baz"}, true},
  };
  for (const Case& k : cases) {
    bool ran = false;
    const Program bare{"bare", k.kind, [&ran](Console&) { ran = true; }};
    RunResult r = RunInProcess(bare, "", {.env = {}, .args = k.args});
    SCOPED_TRACE(k.args.size());
    EXPECT_EQ(ran, k.runs);
    EXPECT_EQ(r.status, k.runs ? 0 : kStatusBadStart);
    EXPECT_EQ(r.err, k.runs ? "" : "bare: unexpected argument 'foo'; 'bare --help' lists the options\n");
  }
}

// "--" ends the options: what follows is the program's own, and help that cannot be written is
// an error.
TEST(ProgramOptions, DoubleDashEndsTheOptionsAndAFailedWriteIsStatus1) {
  const std::string dirsum = std::string(SUITE_BINARY_DIR) + "/dirtools/dirsum";
  CommandResult r = RunCommandApart("PC_DRIVE_C=/no/such/dir " + dirsum + " -- --help");
  EXPECT_EQ(r.status, kStatusBadStart);  // the program ran and checked its settings
  EXPECT_NE(r.err.find("PC_DRIVE_C"), std::string::npos) << r.err;
  r = RunCommandApart(dirsum + " --help >/dev/full");
  EXPECT_EQ(r.status, kStatusError);
  EXPECT_EQ(r.err, "dirsum: write error: No space left on device\n");
}

}  // namespace
