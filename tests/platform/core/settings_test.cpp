// The settings: each choice's table gives the value and the message's allowed values, and what
// the suite takes from its environment comes through them.
#include "platform/core/settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "console/files.h"
#include "console/runner.h"
#include "support/dos_tree.h"
#include "support/test_support.h"

namespace {

// The lambda hands out pointers into `env`, which lives until this function returns. A name not in
// the map gives nullptr, as getenv does, so an unset variable differs from an empty one.
pc::Settings Read(std::map<std::string, std::string> env) {
  return pc::Settings::Read([&](const char* name) -> const char* {
    auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
  });
}

// The message of the SettingsError, or "" when the value is accepted, so a value wrongly let
// through fails the comparison with the expected message.
std::string Refusal(const std::string& name, const std::string& value) {
  try {
    Read({{name, value}});
  } catch (const pc::SettingsError& e) {
    return e.what();
  }
  return "";
}

TEST(Settings, ChoicesInAnyCaseAndTheAllowedValuesOfTheirTable) {
  EXPECT_EQ(Read({{"PC_ADAPTER", "Mono"}}).adapter, pc::Adapter::Mono);
  EXPECT_EQ(Read({{"PC_ADAPTER", "mcga"}}).adapter, pc::Adapter::Mcga);
  EXPECT_EQ(Read({{"PC_MOUSE", "OFF"}}).mouse, pc::MouseSetting::Off);
  EXPECT_TRUE(Read({{"PC_PALETTE", "VGA"}}).palette_vga);
  EXPECT_FALSE(Read({{"PC_PALETTE", "terminal"}}).palette_vga);
  EXPECT_FALSE(Read({{"PC_SPOOLER", "Off"}}).spooler);
  EXPECT_EQ(Read({{"PC_SPOOLER", "cups"}}).spooler_cups, "");
  EXPECT_EQ(Read({{"PC_SPOOLER", "CUPS:Office_Laser"}}).spooler_cups, "Office_Laser");  // NAME keeps its case
  struct Case {
    const char* name;
    const char* value;
    const char* allowed;
  } cases[] = {
      {"PC_ADAPTER", "foo", "vga, ega, mcga, cga, mono"},
      {"PC_MOUSE", "yes", "on, off"},
      {"PC_PALETTE", "ansi", "vga, terminal"},
      {"PC_SPOOLER", "cups:", "on, off, cups, cups:NAME"},
      {"PC_SPOOLER", "lpd", "on, off, cups, cups:NAME"},
  };
  // The whole message is compared, so the order of the allowed values counts too: PC_MOUSE with
  // "yes" must give "PC_MOUSE=yes is not a known value; allowed: on, off".
  for (const Case& k : cases)
    EXPECT_EQ(Refusal(k.name, k.value),
              std::string(k.name) + "=" + k.value + " is not a known value; allowed: " + k.allowed);
}

TEST(Settings, TheEnvironmentTheSuiteUsesComesThroughThem) {
  pc::Settings s = Read({{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}, {"SHELL", "/bin/bash"}});
  EXPECT_EQ(s.term, "xterm-256color");
  EXPECT_EQ(s.colorterm, "truecolor");
  EXPECT_EQ(s.shell, "/bin/bash");
  // The map holds no directory at all, so this value can't have come through the lookup.
  EXPECT_FALSE(s.working_dir.empty());  // the process's own
}

// The tree's root serves as drive C:, so the host path of WORK must turn into C:\WORK. The program
// runs inside the test's process, which lets its lambda write to `shown`.
TEST(Settings, ARunGivenAWorkingDirectoryStartsDosThere) {
  DosTree tree;
  tree.Dir("WORK");
  std::string shown;
  Program p{"cwd", ProgramKind::Line, [&](Console& c) { shown = ConCurDir(c); }};
  RunOptions options{{{"PC_DRIVE_C", tree.root()}}, {}};
  options.working_dir = tree.Path("WORK");
  ASSERT_EQ(RunInProcess(p, "", options).status, 0);
  EXPECT_EQ(shown, "C:\\WORK");
}

// A working directory removed while the shell stood in it is a bad setting, never C:'s root in
// silence; one outside C: starts DOS at C:\ .
TEST(Settings, AWorkingDirectoryThatCannotBeFoundIsABadSetting) {
  // ONLY.TXT lies in the root of C: for the last run below, whose listing must show it.
  DosTree tree;
  tree.File("ONLY.TXT", "x");
  tree.Dir("GONE");
  const std::string env = "PC_DRIVE_C='" + tree.root() + "' PC_KEYS='Ann{Enter}' ";
  for (const char* program : {"dirtools/dirsum", "greet/greet"}) {
    const std::string name = std::string(program).substr(std::string(program).find('/') + 1);
    // The shell enters GONE and then removes it by way of the parent, so the program inherits a
    // working directory that no longer exists. The && chain keeps the program from starting if
    // either step fails.
    CommandResult r = RunCommandApart("cd '" + tree.Path("GONE") + "' && rmdir ../GONE && " + env +
                                      SUITE_BINARY_DIR + "/" + program);
    EXPECT_EQ(r.status, 2) << name;
    EXPECT_EQ(r.err, name + ": the working directory " + tree.Path("GONE") +
                         " cannot be found: No such file or directory\n");
    EXPECT_EQ(r.out, "") << name;
    // The command removed the directory; the next program needs it back to enter it.
    tree.Dir("GONE");
  }
  CommandResult outside = RunCommandApart("cd / && " + env + SUITE_BINARY_DIR + "/dirtools/dirsum");
  EXPECT_EQ(outside.status, 0) << outside.err;
  EXPECT_NE(outside.out.find("ONLY       TXT"), std::string::npos) << outside.out;
}

// A shell started with -c and no further arguments puts its own name in $0, so the file tells
// which shell ran the command. cat first reads the print job to its end.
TEST(Settings, APrinterCommandRunsWithTheShellOfTheSettings) {
  DosTree tree;
  Program p{"shell", ProgramKind::Screen, [](Console& c) {
              ConPrintItem(c, ConPrinterChannel(c), "x");
              ConPrintEnd(c, ConPrinterChannel(c));
            }};
  for (const char* shell : {"/bin/bash", "not-a-path"}) {
    RunResult r = RunInProcess(p, "", {{{"PC_LPT1", "|cat > /dev/null; echo $0 > '" + tree.Path("shell.txt") + "'"},
                                        {"SHELL", shell}},
                                       {}});
    EXPECT_EQ(r.status, 0) << r.err << r.dump;
    // A SHELL that doesn't begin with a slash is passed over for /bin/sh: "not-a-path" must leave
    // "/bin/sh" in the file, while "/bin/bash" is used as given.
    EXPECT_EQ(tree.Read("shell.txt"), std::string(shell[0] == '/' ? shell : "/bin/sh") + "\n");
  }
}

}  // namespace
