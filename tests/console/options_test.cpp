// --help, --version and unknown "--" options on every program, run as processes from the build:
// answered before the settings are checked and before any presenter starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
