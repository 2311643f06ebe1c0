// The Debian package and the libraries for programmers, made from this build: the package's
// files, its declared dependencies and a program run from where the package puts it; the
// libraries installed, and a program of one's own built on them out of the tree and run headless.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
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

TEST_F(Package, TheDebianPackageHoldsEverythingAndItsProgramsRunWhereItPutsThem) {
  Scratch dir("deb");
  // Made from the built tree, into a directory of the test's own.
  ASSERT_TRUE(Runs("cd " + Quote(SUITE_BINARY_DIR) + " && cpack -G DEB -B " + Quote(dir.path), dir.path + "/cpack.log"));
  std::string deb;
  for (const auto& e : fs::directory_iterator(dir.path))
    if (e.path().extension() == ".deb") deb = e.path().string();
  ASSERT_FALSE(deb.empty()) << ReadFile(dir.path + "/cpack.log");

  std::string files;
  ASSERT_EQ(RunCommand("dpkg-deb -c " + Quote(deb), &files), 0);
  std::vector<std::string> want;
  for (const char* p : kPrograms) want.push_back(std::string("./usr/bin/") + p);
  for (const char* lib : {"platform", "console", "toolkit"})
    want.push_back(std::string("./usr/lib/libtextsuite-") + lib + ".a");
  for (const char* f : {"include/textsuite/toolkit/windows.h", "include/textsuite/console/runner.h",
                        "include/textsuite/platform/machine.h", "lib/cmake/textsuite/textsuiteConfig.cmake",
                        "lib/cmake/textsuite/textsuiteConfigVersion.cmake", "lib/cmake/textsuite/textsuiteTargets.cmake"})
    want.push_back(std::string("./usr/") + f);
  for (const std::string& page : ManualPages()) want.push_back("./usr/share/man/" + page);
  for (const std::string& path : want) {
    bool found = files.find(" " + path + "\n") != std::string::npos || files.find(" " + path + ".gz\n") != std::string::npos;
    EXPECT_TRUE(found) << path << " is not in the package:\n" << files;
  }

  std::string info;
  ASSERT_EQ(RunCommand("dpkg-deb -I " + Quote(deb), &info), 0);
  EXPECT_NE(info.find(" Package: textsuite\n"), std::string::npos) << info;
  EXPECT_NE(info.find(" Maintainer: The textsuite project <"), std::string::npos) << info;
  size_t depends = info.find(" Depends: ");
  ASSERT_NE(depends, std::string::npos) << info;
  const std::string line = info.substr(depends, info.find('\n', depends) - depends);
  for (const char* lib : {"libc6", "libtinfo", "libcups2"})
    EXPECT_NE(line.find(lib), std::string::npos) << lib << " is not declared: " << line;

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
