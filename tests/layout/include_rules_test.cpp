// The layers include downwards only: the programs the toolkit and the console, the toolkit the
// console, the console the substitute PC (and of its presenters only the runner), and inside the
// substitute PC each part the parts below it. Every source's quoted includes are checked
// against a table of what its folder may include; a file in a folder the table does not know
// breaks the rules too, so that a new folder gets its rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A place in the tree: "dir/" is the files in that folder (not in its subfolders), "dir/name."
// a header and its source, anything else one file.
bool Names(const std::string& place, const std::string& path) {
  if (place.back() != '/' && place.back() != '.') return path == place;
  return path.size() > place.size() && path.compare(0, place.size(), place) == 0 &&
         path.find('/', place.size()) == std::string::npos;
}

struct Rule {
  std::string part;                     // the files the rule is for
  std::vector<std::string> may_include;  // the places their includes may name
};

const std::vector<std::string> kProgramIncludes = {"toolkit/", "console/"};

std::vector<Rule> Rules() {
  const std::string core = "platform/core/", dos = "platform/dos/", print = "platform/print/";
  // What the presenters see of the machine.
  const std::string machine = "platform/machine.h", seam = "platform/presenter.h";
  std::vector<Rule> rules = {
      {core, {core}},
      {dos, {core, dos}},
      {print, {core, dos, print}},
      // The machine: the board that builds the parts and dispatches to them.
      {"platform/", {core, dos, print, "platform/"}},
      {"platform/headless/", {core, machine, seam, "platform/headless/"}},
      {"platform/terminal/", {core, machine, seam, "platform/terminal/"}},
      // The pure modules: the name rules, the key script, the key decoder and the cell encoder.
      {"platform/dos/dos_rules.", {core, "platform/dos/dos_codes.h", "platform/dos/dos_rules.h"}},
      {"platform/headless/keyscript.", {core, "platform/headless/keyscript.h"}},
      {"platform/terminal/key_decoder.", {core, "platform/terminal/key_decoder.h"}},
      {"platform/terminal/cell_encoder.", {core, "platform/terminal/cell_encoder.h"}},
      {"console/", {"console/", "platform/", core, dos, print}},
      {"console/runner.cpp", {"console/", "platform/", core, dos, print, "platform/headless/", "platform/terminal/"}},
      {"toolkit/", {"toolkit/", "console/"}},
      {"examples/", kProgramIncludes},
  };
  for (const char* program : {"windemo/", "lextrap/", "spooler/", "dirtools/", "greet/"}) {
    Rule r{program, kProgramIncludes};
    r.may_include.push_back(program);
    rules.push_back(r);
  }
  return rules;
}

// The rule for a file: the one whose part names it most closely (a file before its folder).
const Rule* RuleFor(const std::vector<Rule>& rules, const std::string& path) {
  const Rule* found = nullptr;
  for (const Rule& r : rules)
    if (Names(r.part, path) && (!found || r.part.size() > found->part.size())) found = &r;
  return found;
}

// Each include of the source at path that its rule does not allow, as "path:line: ...".
std::vector<std::string> BrokenIncludes(const std::string& path, const std::string& text) {
  static const std::vector<Rule> rules = Rules();
  const Rule* rule = RuleFor(rules, path);
  if (!rule) return {path + ": no rule says what this folder may include"};
  std::vector<std::string> broken;
  static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::istringstream lines(text);
  std::string line;
  for (int n = 1; std::getline(lines, line); ++n) {
    std::smatch m;
    if (!std::regex_search(line, m, include)) continue;
    const std::string named = m[1];
    const auto& may = rule->may_include;
    if (std::none_of(may.begin(), may.end(), [&](const std::string& place) { return Names(place, named); }))
      broken.push_back(path + ":" + std::to_string(n) + ": includes \"" + named + "\", which " + rule->part +
                       (rule->part.back() == '.' ? "h and .cpp" : "") + " may not include");
  }
  return broken;
}

TEST(IncludeRules, TheTableCatchesAnIncludeAgainstTheLayers) {
  struct Case {
    const char* path;
    const char* include;
    bool allowed;
  };
  const Case cases[] = {
      {"platform/dos/dos_rules.cpp", "toolkit/state.h", false},  // up, out of the substitute PC
      {"platform/dos/dos_rules.cpp", "platform/dos/dosfs.h", false},  // a pure module
      {"platform/dos/dosfs.cpp", "platform/dos/host_dir.h", true},
      {"platform/dos/dosfs.cpp", "platform/machine.h", false},
      {"platform/core/clock.cpp", "platform/dos/dosfs.h", false},
      {"platform/print/print_spooler.cpp", "platform/dos/dosfs.h", true},
      {"platform/print/printer.cpp", "platform/machine.h", false},
      {"platform/machine.cpp", "platform/print/printer.h", true},
      {"platform/machine.h", "platform/terminal/tty.h", false},
      {"platform/headless/headless.cpp", "platform/machine.h", true},
      {"platform/headless/headless.cpp", "platform/dos/dosfs.h", false},
      {"platform/terminal/presenter.cpp", "platform/headless/keyscript.h", false},
      {"platform/terminal/key_decoder.h", "platform/machine.h", false},
      {"platform/terminal/key_decoder.h", "platform/core/bios_key.h", true},
      {"platform/terminal/cell_encoder.cpp", "platform/terminal/tty.h", false},
      {"console/files.cpp", "platform/headless/headless.h", false},  // a presenter outside the runner
      {"console/screen.cpp", "platform/terminal/presenter.h", false},
      {"console/runner.cpp", "platform/headless/headless.h", true},
      {"console/seam.cpp", "platform/machine.h", true},
      {"console/seam.cpp", "toolkit/state.h", false},
      {"toolkit/screen.cpp", "platform/core/memory.h", false},
      {"toolkit/windows.cpp", "windemo/windemo.h", false},
      {"windemo/title.cpp", "toolkit/windows.h", true},
      {"windemo/title.cpp", "lextrap/lextrap.h", false},
      {"spooler/qltdemo.cpp", "platform/machine.h", false},
      {"examples/hello_window.cpp", "platform/machine.h", false},
  };
  for (const Case& k : cases) {
    const std::string source = "// a source\n\n#include <string>\n#include \"" + std::string(k.include) + "\"\n";
    const std::vector<std::string> broken = BrokenIncludes(k.path, source);
    if (k.allowed) {
      EXPECT_TRUE(broken.empty()) << k.path << " -> " << k.include << ": " << (broken.empty() ? "" : broken[0]);
    } else {
      ASSERT_EQ(broken.size(), 1u) << k.path << " -> " << k.include;
      EXPECT_EQ(broken[0].rfind(std::string(k.path) + ":4: includes \"" + k.include + "\"", 0), 0u) << broken[0];
    }
  }
  const std::vector<std::string> unknown = BrokenIncludes("platform/video/vga.cpp", "");
  ASSERT_EQ(unknown.size(), 1u);
  EXPECT_EQ(unknown[0], "platform/video/vga.cpp: no rule says what this folder may include");
}

TEST(IncludeRules, EverySourceOfTheSuiteKeepsThem) {
  const fs::path top = SUITE_SOURCE_DIR;
  std::vector<std::string> broken, seen;
  for (const char* folder : {"platform", "console", "toolkit", "windemo", "lextrap", "spooler", "dirtools", "greet",
                             "examples"}) {
    for (const auto& e : fs::recursive_directory_iterator(top / folder)) {
      const std::string ext = e.path().extension().string();
      if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      const std::string path = fs::relative(e.path(), top).generic_string();
      for (std::string& b : BrokenIncludes(path, text.str())) broken.push_back(std::move(b));
      seen.push_back(path);
    }
  }
  for (const char* known : {"platform/machine.cpp", "console/runner.cpp", "windemo/windemo.cpp"})
    EXPECT_NE(std::find(seen.begin(), seen.end(), known), seen.end()) << known << " was not read under " << top;
  std::string all;
  for (const std::string& b : broken) all += b + "\n";
  EXPECT_TRUE(broken.empty()) << all;
}

}  // namespace
