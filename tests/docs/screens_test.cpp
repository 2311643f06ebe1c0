// The README's pictures are what the suite draws now: each is drawn again from its key script
// and compared with docs/screens, the README shows every one, and no other is left there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "docs/screen_pictures.h"

namespace {

const std::string kScreens = std::string(SUITE_SOURCE_DIR) + "/docs/screens/";

std::string Read(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// The first line where two texts differ, both sides shown.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::istringstream x(a), y(b);
  std::string la, lb;
  for (int line = 1;; ++line) {
    const bool more_a = bool(std::getline(x, la)), more_b = bool(std::getline(y, lb));
    if (!more_a && !more_b) return "";
    if (la != lb || more_a != more_b)
      return "line " + std::to_string(line) + ":\n  committed: " + la.substr(0, 300) + "\n  drawn now: " + lb.substr(0, 300);
  }
}

TEST(ScreenPictures, TheCommittedPicturesAreWhatTheSuiteDrawsNow) {
  for (const ScreenPicture& p : DrawScreenPictures()) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(p.status, p.want_status) << p.err;
    const std::string committed = Read(kScreens + p.name + ".svg");
    EXPECT_TRUE(committed == p.svg) << "docs/screens/" << p.name
                                    << ".svg is not what the suite draws now (scripts/screens draws it again): "
                                    << FirstDifference(committed, p.svg);
  }
}

TEST(ScreenPictures, TheReadmeShowsEachPictureAndNoOtherIsLeft) {
  std::set<std::string> drawn, files;
  for (const std::string& name : ScreenPictureNames()) drawn.insert(name + ".svg");
  for (const auto& e : std::filesystem::directory_iterator(kScreens)) files.insert(e.path().filename().string());
  EXPECT_EQ(files, drawn);
  const std::string readme = Read(std::string(SUITE_SOURCE_DIR) + "/README.md");
  for (const std::string& name : drawn)
    EXPECT_NE(readme.find("src=\"docs/screens/" + name + "\""), std::string::npos) << "the README does not show " << name;
}

}  // namespace
