// The manual pages: each renders without a warning, says what the program's --help says about
// settings, and is installed where man finds it; the section-7 page names every PC_ setting.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "dirtools/listers.h"
#include "greet/greet.h"
#include "lextrap/lextrap.h"
#include "support/dos_tree.h"
#include "spooler/qltdemo.h"
#include "support/test_support.h"
#include "windemo/windemo.h"

namespace {

namespace fs = std::filesystem;

// Ends in a slash, so a page's file name is appended as it stands.
const std::string kManDir = std::string(SUITE_SOURCE_DIR) + "/man/";

// Reads the bytes unchanged. A file that cannot be opened gives an empty string and no error, so a
// wrong path shows up later as text that is not found.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The settings a text names: PC_ and the other variables the suite reads.
std::set<std::string> SettingsIn(const std::string& text) {
  // Compiled once, on the first call. "PC_LPT1=FILE" yields PC_LPT1, because "=" is outside the
  // class and ends the name. A variable without the PC_ prefix is checked only if it is listed
  // here.
  static const std::regex setting(R"(\b(PC_[A-Z0-9_]+|CGASNOWCHK|XDG_STATE_HOME|CUPS_SERVER|ESCDELAY|NO_COLOR|COLORTERM|SHELL)\b)");
  std::set<std::string> names;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), setting); it != std::sregex_iterator(); ++it)
    names.insert((*it)[1]);
  return names;
}

// The text of a page with its escapes for "-" and "\" undone, as a reader sees the names.
std::string Plain(std::string page) {
  // Each pass shortens the page by one character, so the loop ends. Other escapes stay: the
  // licence test looks for "\(co" in text that has been through here.
  for (size_t at; (at = page.find("\\-")) != std::string::npos;) page.replace(at, 2, "-");
  for (size_t at; (at = page.find("\\_")) != std::string::npos;) page.replace(at, 2, "_");
  return page;
}

struct Page {
  std::string file;  // under man/
  Program program;   // empty name for the section-7 page
};

// The tests below loop over this list, so a page added here is rendered, compared with its help,
// searched for the licence and looked for after the install.
std::vector<Page> AllPages() {
  return {{"windemo.1", WindemoProgram()},   {"lextrap.1", LextrapProgram()},
          {"qltdemo.1", QltdemoProgram()},   {"dirlist1.1", Dirlist1Program()},
          {"dirlist2.1", Dirlist2Program()}, {"dirsum.1", DirsumProgram()},
          {"dirbench.1", DirbenchProgram()}, {"greet.1", GreetProgram()},
          {"textsuite.7", Program{}}};
}

TEST(ManualPages, EachRendersWithoutAWarningOnEveryDevice) {
  // A machine without groff fails here; the test is not skipped.
  ASSERT_EQ(RunCommand("command -v groff >/dev/null"), 0) << "groff is not installed (groff-base)";
  for (const Page& p : AllPages()) {
    const std::string path = kManDir + p.file;
    ASSERT_TRUE(fs::exists(path)) << path;
    // The empty string leaves groff to its default device.
    for (const char* device : {"", "-Tutf8", "-Tascii"}) {
      CommandResult r = RunCommandApart(std::string("LC_ALL=C.UTF-8 groff -man -ww -z ") + device + " '" + path + "'");
      EXPECT_EQ(r.status, 0) << p.file << " " << device;
      // A warning alone leaves groff's exit status at 0, so stderr has to be empty as well.
      EXPECT_EQ(r.err, "") << p.file << " " << device;
    }
  }
}

TEST(ManualPages, EachNamesItselfAndTheSettingsOfItsHelp) {
  for (const Page& p : AllPages()) {
    const std::string page = Plain(ReadFile(kManDir + p.file));
    // "dirlist1.1" splits at its dot into the name "dirlist1" and the section "1".
    const std::string name = p.file.substr(0, p.file.find('.'));
    const std::string section = p.file.substr(p.file.find('.') + 1);
    std::string upper = name;
    for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    // rfind from position 0 tests the start of the page: nothing, not even a comment, may stand
    // before the .TH line.
    EXPECT_EQ(page.rfind(".TH " + upper + " " + section + " ", 0), 0u) << p.file;
    EXPECT_NE(page.find("\n.SH NAME\n" + name + " - "), std::string::npos) << p.file;
    EXPECT_NE(page.find("\n.SH EXIT STATUS\n"), std::string::npos) << p.file;
    // The section-7 page has no program and so no usage text to compare; the checks above still
    // apply to it.
    if (p.program.name.empty()) continue;
    // Checked one way only: a page may name settings that the help leaves out.
    for (const std::string& setting : SettingsIn(p.program.usage))
      EXPECT_NE(page.find(setting), std::string::npos) << p.file << " does not name " << setting;
    for (const char* option : {"--help", "--version"})
      EXPECT_NE(page.find(option), std::string::npos) << p.file << " " << option;
  }
}

// Every setting the substitute PC reads is in textsuite(7).
TEST(ManualPages, TheSectionSevenPageNamesEverySetting) {
  std::string sources;
  for (const auto& entry : fs::directory_iterator(std::string(SUITE_SOURCE_DIR) + "/platform/core"))
    if (entry.path().filename().string().rfind("settings", 0) == 0) sources += ReadFile(entry.path());
  const std::set<std::string> read = SettingsIn(sources);
  // Without this, renamed or moved settings files would give an empty set and the loop below would
  // pass having checked nothing.
  ASSERT_TRUE(read.count("PC_DRIVE_C")) << "the settings were not found in platform/core/settings*";
  const std::string page = Plain(ReadFile(kManDir + "textsuite.7"));
  for (const std::string& setting : read)
    EXPECT_NE(page.find(".B " + setting), std::string::npos) << "textsuite.7 does not describe " << setting;
}

// Each page names the suite's licence and its holders as LICENSE does.
TEST(ManualPages, EachNamesTheLicence) {
  const std::string licence = ReadFile(std::string(SUITE_SOURCE_DIR) + "/LICENSE");
  const std::string holders = "2026-2027 The textsuite authors";
  ASSERT_NE(licence.find("\nCopyright (c) " + holders + "\n"), std::string::npos) << licence;
  for (const Page& p : AllPages()) {
    const std::string page = Plain(ReadFile(kManDir + p.file));
    const size_t section = page.find("\n.SH COPYRIGHT\nCopyright \\(co " + holders + ".\n");
    ASSERT_NE(section, std::string::npos) << p.file << " has no COPYRIGHT section naming " << holders;
    // The search starts one past the section's own heading, which would otherwise match itself.
    // For the last section find gives npos, and substr then runs to the end of the page.
    const std::string text = page.substr(section, page.find("\n.SH ", section + 1) - section);
    EXPECT_NE(text.find("MIT licence"), std::string::npos) << p.file << "\n" << text;
  }
}

TEST(ManualPages, InstalledUnderShareMan) {
  DosTree prefix;
  CommandResult r = RunCommandApart("cmake --install '" + std::string(SUITE_BINARY_DIR) + "' --prefix '" +
                                    prefix.root() + "' >/dev/null");
  ASSERT_EQ(r.status, 0) << r.err;
  for (const Page& p : AllPages()) {
    const std::string section = p.file.substr(p.file.find('.') + 1);
    // For example, textsuite.7 is expected at share/man/man7/textsuite.7 under the prefix.
    const fs::path installed = fs::path(prefix.root()) / "share/man" / ("man" + section) / p.file;
    EXPECT_EQ(ReadFile(installed), ReadFile(kManDir + p.file)) << installed;
  }
  // man finds a page there by its name.
  r = RunCommandApart("MANPATH='" + prefix.root() + "/share/man' MANWIDTH=80 man -P cat 7 textsuite");
  // MANPATH holds the temporary tree alone, so a copy installed on the machine cannot answer
  // instead, and cat as the pager keeps man from waiting for a key.
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("TEXTSUITE(7)"), std::string::npos) << r.out.substr(0, 200);
}

}  // namespace
