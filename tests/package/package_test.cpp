// The Debian package and the libraries for programmers, made from this build: the package's
// files, its declared dependencies and a program run from where the package puts it; lintian's
// verdict; the same package from two builds of one commit; its copyright file and changelog
// made from LICENSE and CHANGELOG.md; the libraries installed, and a program of one's own built
// on them out of the tree and run headless.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

const char* const kPrograms[] = {"windemo", "lextrap", "qltdemo", "dirlist1", "dirlist2", "dirsum", "dirbench", "greet"};

std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char ch : s) out += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return out + "'";
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A scratch directory of the test's own, removed at its end.
struct Scratch {
  explicit Scratch(const std::string& what) {
    path = testing::TempDir() + what + "-" + std::to_string(getpid());
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~Scratch() { fs::remove_all(path); }
  std::string path;
};

// Runs a command with its output in a log; on failure the log is the message.
testing::AssertionResult Runs(const std::string& command, const std::string& log) {
  int status = RunCommand("(" + command + ") >" + Quote(log) + " 2>&1");
  if (status == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << command << ": status " << status << "\n" << ReadFile(log);
}

// The manual pages of the source tree, as "manN/NAME.N".
std::vector<std::string> ManualPages() {
  std::vector<std::string> pages;
  const fs::path dir = fs::path(SUITE_SOURCE_DIR) / "man";
  if (!fs::is_directory(dir)) return pages;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string ext = e.path().extension().string();
    if (e.is_regular_file() && ext.size() == 2 && ext[1] >= '1' && ext[1] <= '9')
      pages.push_back("man" + ext.substr(1) + "/" + e.path().filename().string());
  }
  return pages;
}

// Whether a text mentions the build or source tree (an installed file must not lean on them).
bool MentionsTheTrees(const std::string& text) {
  return text.find(SUITE_BINARY_DIR) != std::string::npos || text.find(SUITE_SOURCE_DIR) != std::string::npos;
}

class Package : public testing::Test {
 protected:
  void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a sanitizer build is not what gets installed";
#endif
  }
};

// The command that makes the Debian package from the built tree into `dir`, as a packager would
// with no SOURCE_DATE_EPOCH of their own (unless one is given), its output in dir/cpack.log.
std::string PackageCommand(const std::string& dir, const std::string& epoch = "") {
  fs::create_directories(dir);
  const std::string date = epoch.empty() ? "env -u SOURCE_DATE_EPOCH" : "env SOURCE_DATE_EPOCH=" + epoch;
  return "cd " + Quote(SUITE_BINARY_DIR) + " && " + date + " cpack -G DEB -B " + Quote(dir) + " >" +
         Quote(dir + "/cpack.log") + " 2>&1";
}

// The package of this version in `dir`: its path.
testing::AssertionResult FoundPackage(const std::string& dir, std::string* deb) {
  deb->clear();
  const std::string name = "textsuite_" SUITE_VERSION "_";
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".deb" && e.path().filename().string().rfind(name, 0) == 0) *deb = e.path().string();
  if (deb->empty()) return testing::AssertionFailure() << "no " << name << "*.deb in " << dir;
  return testing::AssertionSuccess();
}

// Makes the package into a directory of the test's own; the .deb's path.
testing::AssertionResult MakesPackage(const std::string& dir, std::string* deb, const std::string& epoch = "") {
  testing::AssertionResult made = Runs(PackageCommand(dir, epoch), dir + "/make.log");
  if (!made) return made << ReadFile(dir + "/cpack.log");
  return FoundPackage(dir, deb);
}

// The package of this build: the one made before the tests when CTest runs them (PackageMade,
// into the folder SUITE_PACKAGE_MADE names), else one made into `dir`.
testing::AssertionResult ThePackage(const std::string& dir, std::string* deb) {
  if (const char* made = std::getenv("SUITE_PACKAGE_MADE")) return FoundPackage(made, deb);
  return MakesPackage(dir, deb);
}

// A field of a package's control file.
std::string ControlField(const std::string& deb, const std::string& field) {
  std::string value;
  RunCommand("dpkg-deb -f " + Quote(deb) + " " + field, &value);
  while (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

TEST_F(Package, TheDebianPackageHoldsEverythingAndItsProgramsRunWhereItPutsThem) {
  Scratch dir("deb");
  std::string deb;
  ASSERT_TRUE(ThePackage(dir.path, &deb));

  std::string files;
  ASSERT_EQ(RunCommand("dpkg-deb -c " + Quote(deb), &files), 0);
  std::vector<std::string> want;
  for (const char* p : kPrograms) want.push_back(std::string("./usr/bin/") + p);
  for (const char* lib : {"platform", "console", "toolkit"})
    want.push_back(std::string("./usr/lib/libtextsuite-") + lib + ".a");
  for (const char* f : {"include/textsuite/toolkit/windows.h", "include/textsuite/console/runner.h",
                        "include/textsuite/platform/machine.h", "lib/cmake/textsuite/textsuiteConfig.cmake",
                        "lib/cmake/textsuite/textsuiteConfigVersion.cmake", "lib/cmake/textsuite/textsuiteTargets.cmake",
                        "share/doc/textsuite/copyright", "share/doc/textsuite/changelog.gz"})
    want.push_back(std::string("./usr/") + f);
  // The manual pages compressed, as Debian has them.
  for (const std::string& page : ManualPages()) want.push_back("./usr/share/man/" + page + ".gz");
  for (const std::string& path : want)
    EXPECT_NE(files.find(" " + path + "\n"), std::string::npos) << path << " is not in the package:\n" << files;

  EXPECT_EQ(ControlField(deb, "Package"), "textsuite");
  EXPECT_EQ(ControlField(deb, "Version"), SUITE_VERSION);
  // The C++ run-time is one of the shared libraries the programs link, not a copy in each.
  const std::string depends = ControlField(deb, "Depends");
  for (const char* lib : {"libc6", "libtinfo", "libstdc++6", "libcups2"})
    EXPECT_NE(depends.find(lib), std::string::npos) << lib << " is not declared: " << depends;
  EXPECT_LT(fs::file_size(deb), 3'400'000u) << "the package to download is too big";

  // Unpacked into a scratch root, a program runs from where the package puts it.
  const std::string root = dir.path + "/root";
  ASSERT_TRUE(Runs("dpkg -x " + Quote(deb) + " " + Quote(root), dir.path + "/unpack.log"));
  std::string out;
  EXPECT_EQ(RunCommand("env -u LD_LIBRARY_PATH " + Quote(root + "/usr/bin/dirsum") + " --version </dev/null", &out), 0);
  EXPECT_EQ(LineOf(out, 1), "dirsum (textsuite) " SUITE_VERSION) << out;
  EXPECT_FALSE(MentionsTheTrees(ReadFile(root + "/usr/lib/cmake/textsuite/textsuiteTargets.cmake")));
  std::string rpath;
  RunCommand("readelf -d " + Quote(root + "/usr/bin/dirsum") + " | grep -i -e rpath -e runpath", &rpath);
  EXPECT_EQ(rpath, "");

  // The programs carry neither symbols nor debugging information; the archives keep the symbols
  // a program linking them needs, and only those.
  for (const char* p : kPrograms) {
    std::string sections;
    ASSERT_EQ(RunCommand("readelf -S -W " + Quote(root + "/usr/bin/" + p), &sections), 0) << p;
    EXPECT_EQ(sections.find(".symtab"), std::string::npos) << p << " is not stripped";
    EXPECT_EQ(sections.find(".debug_"), std::string::npos) << p << " has debugging information";
  }
  for (const char* lib : {"platform", "console", "toolkit"}) {
    const std::string archive = root + "/usr/lib/libtextsuite-" + lib + ".a";
    std::string sections, symbols;
    ASSERT_EQ(RunCommand("readelf -S -W " + Quote(archive), &sections), 0) << archive;
    EXPECT_EQ(sections.find(".debug_"), std::string::npos) << archive << " has debugging information";
    ASSERT_EQ(RunCommand("nm --defined-only " + Quote(archive), &symbols), 0) << archive;
    EXPECT_NE(symbols.find(" T "), std::string::npos) << archive << " has no symbols";
  }
}

// lintian, as Debian's archive runs it, finds no error and no warning.
TEST_F(Package, LintianFindsNoErrorAndNoWarning) {
  ASSERT_EQ(RunCommand("command -v lintian >/dev/null"), 0) << "lintian is not installed (scripts/setup.sh installs it)";
  Scratch dir("lintian");
  std::string deb;
  ASSERT_TRUE(ThePackage(dir.path, &deb));
  EXPECT_TRUE(Runs("lintian --fail-on error,warning " + Quote(deb), dir.path + "/lintian.log"));
}

// Two package builds from the same commit, some seconds apart, are the same byte for byte: every
// time stamp in them is the commit's date (or SOURCE_DATE_EPOCH, when the packager sets it), and
// no file names the folders it was built in.
TEST_F(Package, TwoBuildsOfOneCommitAreTheSameByteForByte) {
  Scratch dir("reproducible");
  std::string first, second, dated;
  ASSERT_TRUE(ThePackage(dir.path + "/first", &first));
  // The second package and one with a date of the packager's own are made side by side.
  const std::string both = "(" + PackageCommand(dir.path + "/second") + ") & second=$!; (" +
                           PackageCommand(dir.path + "/dated", "1800000000") +
                           ") & dated=$!; wait $second; made=$?; wait $dated && [ $made = 0 ]";
  ASSERT_TRUE(Runs(both, dir.path + "/make.log"))
      << ReadFile(dir.path + "/second/cpack.log") << ReadFile(dir.path + "/dated/cpack.log");
  ASSERT_TRUE(FoundPackage(dir.path + "/second", &second));
  ASSERT_TRUE(FoundPackage(dir.path + "/dated", &dated));
  EXPECT_TRUE(ReadFile(first) == ReadFile(second)) << first << " and " << second << " differ";

  // The date the package takes: its commit's, or, in a source tree without its history, the
  // midnight of the newest release in CHANGELOG.md.
  std::string epoch;
  if (RunCommand("git -C " + Quote(SUITE_SOURCE_DIR) + " log -1 --format=%ct 2>/dev/null", &epoch) != 0) {
    std::smatch release;
    const std::string markdown = ReadFile(std::string(SUITE_SOURCE_DIR) + "/CHANGELOG.md");
    ASSERT_TRUE(std::regex_search(markdown, release, std::regex(R"(\n## \[[^\]]+\] - ([0-9]{4}-[0-9]{2}-[0-9]{2})\n)")));
    RunCommand("date -u -d " + release[1].str() + " +%s", &epoch);
  }
  while (!epoch.empty() && epoch.back() == '\n') epoch.pop_back();
  ASSERT_FALSE(epoch.empty());
  struct Case { std::string deb, epoch; } cases[] = {{first, epoch}, {dated, "1800000000"}};
  for (const Case& k : cases) {
    std::string stamp, members, entries;
    RunCommand("TZ=UTC date -d @" + k.epoch + " '+%Y-%m-%d %H:%M'", &stamp);
    stamp = stamp.substr(0, stamp.find('\n'));
    ASSERT_EQ(RunCommand("TZ=UTC dpkg-deb --fsys-tarfile " + Quote(k.deb) + " | TZ=UTC tar -tv", &entries), 0);
    std::istringstream lines(entries);
    for (std::string entry; std::getline(lines, entry);)
      EXPECT_NE(entry.find(" " + stamp + " "), std::string::npos) << entry << " is not dated " << stamp;
    ASSERT_EQ(RunCommand("TZ=UTC ar tv " + Quote(k.deb), &members), 0);
    RunCommand("TZ=UTC date -d @" + k.epoch + " '+%b %e %H:%M %Y'", &stamp);
    stamp = stamp.substr(0, stamp.find('\n'));
    std::istringstream names(members);
    for (std::string member; std::getline(names, member);)
      EXPECT_NE(member.find(stamp), std::string::npos) << member << " is not dated " << stamp;
  }

  const std::string root = dir.path + "/root";
  ASSERT_TRUE(Runs("dpkg-deb -R " + Quote(first) + " " + Quote(root), dir.path + "/unpack.log"));
  std::string named;
  RunCommand("grep -r -l -F -e " + Quote(SUITE_SOURCE_DIR) + " -e " + Quote(SUITE_BINARY_DIR) + " " + Quote(root), &named);
  EXPECT_EQ(named, "") << "files of the package that name the source or build folder";
}

// The lines of a text.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The copyright file is LICENSE in Debian's machine-readable form; the changelog is CHANGELOG.md
// as a Debian changelog, its newest entry this version, dated as the release, by the maintainer.
TEST_F(Package, ItsCopyrightAndChangelogAreMadeFromLicenseAndChangelogMd) {
  Scratch dir("doc");
  std::string deb;
  ASSERT_TRUE(ThePackage(dir.path, &deb));
  const std::string root = dir.path + "/root";
  ASSERT_TRUE(Runs("dpkg -x " + Quote(deb) + " " + Quote(root), dir.path + "/unpack.log"));
  const std::string doc = root + "/usr/share/doc/textsuite/";

  // LICENSE: its title, the copyright line, then the licence's paragraphs.
  const std::vector<std::string> licence = Lines(ReadFile(std::string(SUITE_SOURCE_DIR) + "/LICENSE"));
  ASSERT_GE(licence.size(), 5u);
  ASSERT_EQ(licence[0], "MIT License");
  ASSERT_EQ(licence[2], "Copyright (c) 2026-2027 The textsuite authors");
  std::string text = " " + licence[4] + "\n";
  for (size_t i = 5; i < licence.size(); ++i) text += licence[i].empty() ? " .\n" : " " + licence[i] + "\n";
  const std::string copyright = ReadFile(doc + "copyright");
  EXPECT_EQ(copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0), 0u)
      << copyright;
  EXPECT_NE(copyright.find("\n\nFiles: *\nCopyright: 2026-2027 The textsuite authors\nLicense: Expat\n" + text),
            std::string::npos)
      << copyright;

  ASSERT_TRUE(Runs("gzip -dc " + Quote(doc + "changelog.gz") + " >" + Quote(dir.path + "/changelog"), dir.path + "/gzip.log"));
  std::string parsed;
  ASSERT_EQ(RunCommand("dpkg-parsechangelog -l " + Quote(dir.path + "/changelog") + " 2>&1", &parsed), 0) << parsed;
  const std::string markdown = ReadFile(std::string(SUITE_SOURCE_DIR) + "/CHANGELOG.md");
  const std::string heading = "\n## [" SUITE_VERSION "] - ";
  const size_t release = markdown.find(heading);
  ASSERT_NE(release, std::string::npos) << "CHANGELOG.md has no dated release " SUITE_VERSION;
  std::string date;
  RunCommand("date -u -R -d " + Quote(markdown.substr(release + heading.size(), 10)), &date);
  EXPECT_NE(parsed.find("\nVersion: " SUITE_VERSION "\n"), std::string::npos) << parsed;
  EXPECT_NE(parsed.find("\nDate: " + date), std::string::npos) << parsed;
  EXPECT_NE(parsed.find("\nMaintainer: " + ControlField(deb, "Maintainer") + "\n"), std::string::npos) << parsed;
  // Each item of the release is an item of the entry.
  const size_t end = markdown.find("\n## ", release + 1);
  for (const std::string& line : Lines(markdown.substr(release, end == std::string::npos ? end : end - release))) {
    if (line.rfind("- ", 0) != 0) continue;
    EXPECT_NE(parsed.find("\n   * " + line.substr(2) + "\n"), std::string::npos) << line << "\n" << parsed;
  }
}

// The headers installed are the public ones: the toolkit's and the console's, and what they
// include down to the machine and the core, each include of one of them installed too; the
// console's seam, the substitute PC's other parts and the CUPS headers' user stay home.
TEST_F(Package, OnlyThePublicHeadersAreInstalledAndTheyIncludeNothingElse) {
  Scratch dir("headers");
  const std::string prefix = dir.path + "/prefix";
  ASSERT_TRUE(Runs("cmake --install " + Quote(SUITE_BINARY_DIR) + " --prefix " + Quote(prefix), dir.path + "/install.log"));
  const fs::path include = fs::path(prefix) / "include/textsuite";
  std::set<std::string> installed;
  for (const auto& e : fs::recursive_directory_iterator(include))
    if (e.is_regular_file()) installed.insert(fs::relative(e.path(), include).string());

  const std::regex include_line("^#include \"([^\"]+)\"");
  for (const std::string& h : installed) {
    std::istringstream text(ReadFile((include / h).string()));
    std::string line;
    for (int n = 1; std::getline(text, line); ++n) {
      std::smatch m;
      if (std::regex_search(line, m, include_line)) {
        EXPECT_TRUE(installed.count(m[1])) << h << ":" << n << " includes " << m[1] << ", which is not installed";
      }
    }
  }
  for (const char* dir_name : {"toolkit", "console"}) {
    for (const auto& e : fs::directory_iterator(fs::path(SUITE_SOURCE_DIR) / dir_name)) {
      const std::string h = std::string(dir_name) + "/" + e.path().filename().string();
      if (e.path().extension() == ".h" && h != "console/seam.h" && h != "console/open_file.h") {
        EXPECT_TRUE(installed.count(h)) << h << " is not installed";
      }
    }
  }
  for (const char* h : {"platform/machine.h", "platform/core/memory.h"}) EXPECT_TRUE(installed.count(h)) << h;
  for (const char* h : {"console/seam.h", "console/open_file.h", "platform/terminal/tty_shared.h", "platform/print/cups_library.h",
                        "platform/dos/dosfs.h", "platform/headless/headless.h"})
    EXPECT_FALSE(installed.count(h)) << h << " is installed";
}

// The libraries installed into a scratch prefix; examples/ configured against them as a program
// of one's own (find_package(textsuite CONFIG), textsuite::toolkit), built, and run headless.
TEST_F(Package, AProgramOfOnesOwnBuildsOnTheInstalledLibraries) {
  Scratch dir("example");
  const std::string prefix = dir.path + "/prefix", build = dir.path + "/build";
  ASSERT_TRUE(Runs("cmake --install " + Quote(SUITE_BINARY_DIR) + " --prefix " + Quote(prefix), dir.path + "/install.log"));
  ASSERT_TRUE(Runs("cmake -S " + Quote(std::string(SUITE_SOURCE_DIR) + "/examples") + " -B " + Quote(build) +
                       " -DCMAKE_PREFIX_PATH=" + Quote(prefix) + " -DCMAKE_BUILD_TYPE=Release && cmake --build " +
                       Quote(build) + " -j 2",
                   dir.path + "/build.log"));
  EXPECT_FALSE(MentionsTheTrees(ReadFile(prefix + "/lib/cmake/textsuite/textsuiteTargets.cmake")));

  struct Case { const char* keys; int status; const char* shows; } cases[] = {
      {"", 3, "Type a name"},                       // the window and its menu
      {"{Enter}Wor", 3, "Wor"},                     // the field, being typed into
      {"{Enter}World{Enter}", 3, "Hello, World!"},  // the name taken, the menu again
      {"{Enter}World{Enter}q", 0, ""},              // Quit: the program ends
  };
  for (const Case& k : cases) {
    const std::string dump = dir.path + "/screen.txt";
    std::remove(dump.c_str());
    int status = RunCommand("PC_KEYS=" + Quote(k.keys) + " PC_SCREEN=" + Quote(dump) + " " +
                            Quote(build + "/hello_window") + " </dev/null >/dev/null 2>&1");
    EXPECT_EQ(status, k.status) << k.keys;
    const std::string screen = ReadFile(dump);
    EXPECT_NE(screen.find(k.shows), std::string::npos) << k.keys << "\n" << screen;
  }
}

}  // namespace
