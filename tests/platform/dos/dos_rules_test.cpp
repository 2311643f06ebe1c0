// The pure DOS name rules: templates, wild cards, short names and mangling, stamps, padding.
#include "platform/dos/dos_rules.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using pc::DosEntry;

// Checks the DOS name and time rules on plain strings and numbers, with no host directory and no
// machine behind them. Most tests walk a table that pairs an input with the result wanted, and
// stream the input into the failure message so that a broken row can be told from its neighbours.
// The rules build on one shape, a name of up to eight characters and an extension of up to three,
// which the templates spell out and the short names must fit. No state passes between the tests,
// so they can run in any order.
std::string Template(const char* t) { return std::string(t); }

TEST(DosTemplate, FollowsTheDosRule) {
  struct Case { const char* pattern; const char* tmpl; } cases[] = {
      {"*.*", "???????????"},     {"*", "???????????"},     {"*.", "????????   "},
      {"A*B.TXT", "A???????TXT"}, {"A*.TXT", "A???????TXT"}, {"?.?", "?       ?  "},
      {"A??.*", "A??     ???"},   {"abc", "ABC        "},   {"README  .TXT", "README  TXT"},
      {"ABCDEFGHIJ.TXTX", "ABCDEFGHTXT"}, {"x.y", "X       Y  "}, {".", ".          "},
      {"..", "..         "},     {"A.*", "A       ???"},   {"*.T*", "????????T??"},
  };
  for (const auto& c : cases) EXPECT_EQ(pc::DosTemplate(c.pattern), Template(c.tmpl)) << c.pattern;
}

TEST(DosWildMatch, PatternsAgainstNames) {
  const char* names[] = {"ABC.TXT", "A", "AB", "ABC", "ABCD", "A.B", "AXB.TXT", "B.TXT", "README", "X.Y"};
  struct Case { const char* pattern; const char* matches; } cases[] = {
      {"*.*", "ABC.TXT A AB ABC ABCD A.B AXB.TXT B.TXT README X.Y"},
      {"*", "ABC.TXT A AB ABC ABCD A.B AXB.TXT B.TXT README X.Y"},
      {"*.", "A AB ABC ABCD README"},
      {"A*", "ABC.TXT A AB ABC ABCD A.B AXB.TXT"},
      {"A*B.*", "ABC.TXT A AB ABC ABCD A.B AXB.TXT"},
      {"A*B.TXT", "ABC.TXT AXB.TXT"},
      {"?.?", "A A.B X.Y"},
      {"A??.*", "ABC.TXT A AB ABC A.B AXB.TXT"},
      {"*.TXT", "ABC.TXT AXB.TXT B.TXT"},
      {"a?c.txt", "ABC.TXT"},
      {"README", "README"},
      {"README.*", "README"},
      {"NOPE.*", ""},
  };
  for (const auto& c : cases) {
    std::string got;
    // Hits are joined in the order of the names array, so the expected strings must list them in
    // that order too.
    for (const char* n : names)
      if (pc::DosWildMatch(c.pattern, n)) got += (got.empty() ? "" : " ") + std::string(n);
    EXPECT_EQ(got, c.matches) << c.pattern;
  }
}

TEST(DosNames, ShortNamesAndMangling) {
  // The two lists run in parallel: names[i] belongs to hosts[i]. The numbers need not follow the
  // list, as the Twin row shows, where the second host gets ~1.
  struct Case { std::vector<std::string> hosts, names; } cases[] = {
      {{"README.TXT"}, {"README.TXT"}},
      {{"readme.txt"}, {"README.TXT"}},
      {{"LongFileName.text"}, {"LONGFI~1.TEX"}},
      {{"a b.txt"}, {"AB~1.TXT"}},
      {{"x.tar.gz"}, {"XTAR~1.GZ"}},
      {{".bashrc"}, {"BASHRC~1"}},
      {{".config.json"}, {"CONFIG~1.JSO"}},
      {{"abc."}, {"ABC~1"}},
      {{"a+b"}, {"AB~1"}},
      {{"Twin.txt", "TWIN.TXT"}, {"TWIN~2.TXT", "TWIN~1.TXT"}},
      {{"LONGFI~1.TEX", "LongFileName.text"}, {"LONGFI~1.TEX", "LONGFI~2.TEX"}},
      {{"LongFileName.text", "LongFileNameToo.text"}, {"LONGFI~1.TEX", "LONGFI~2.TEX"}},
  };
  for (const auto& c : cases) EXPECT_EQ(pc::DosNames(c.hosts), c.names) << c.hosts[0];

  // Numbers beyond 9 shorten the name part so it stays 8 characters long.
  std::vector<std::string> many;
  // The eleven names differ in their ninth character alone, so they compete for one stem. The
  // tenth would be LONGNA~10, nine characters, and so becomes LONGN~10.
  for (int i = 0; i < 11; ++i) many.push_back("LongName" + std::string(1, char('a' + i)) + ".dat");
  std::vector<std::string> shown = pc::DosNames(many);
  EXPECT_EQ(shown[0], "LONGNA~1.DAT");
  EXPECT_EQ(shown[8], "LONGNA~9.DAT");
  EXPECT_EQ(shown[9], "LONGN~10.DAT");
  EXPECT_EQ(shown[10], "LONGN~11.DAT");
}

// A directory of thousands of long names with one prefix (photographs, logs) is named in one
// pass; the numbers are those the one-by-one search gives, a short name already there skipped.
TEST(DosNames, ThousandsWithOnePrefix) {
  std::vector<std::string> hosts = {"IMG_1~5.JPG", "IMG_~100.JPG"};
  for (int i = 0; i < 3000; ++i) hosts.push_back("img_" + std::to_string(100000 + i) + ".jpeg");
  std::vector<std::string> shown = pc::DosNames(hosts);
  EXPECT_EQ(shown[0], "IMG_1~5.JPG");
  EXPECT_EQ(shown[2], "IMG_10~1.JPE");
  EXPECT_EQ(shown[2 + 9], "IMG_1~10.JPE");
  // Number 100 is still free here, because the name already there ends in JPG and these end in
  // JPE.
  EXPECT_EQ(shown[2 + 99], "IMG_~100.JPE");
  EXPECT_EQ(shown[2 + 2999], "IMG~3000.JPE");
  // Here the taken name has the same extension, so numbering starts at 2.
  std::vector<std::string> mixed = {"IMG_10~1.JPE", "img_100000.jpeg", "img_100001.jpeg"};
  EXPECT_EQ(pc::DosNames(mixed), (std::vector<std::string>{"IMG_10~1.JPE", "IMG_10~2.JPE", "IMG_10~3.JPE"}));
  // A set drops duplicates, so equal sizes prove that no two hosts share a short name.
  std::set<std::string> distinct(shown.begin(), shown.end());
  EXPECT_EQ(distinct.size(), shown.size());
}

// Lower case passes, but an empty name, a leading or trailing dot, a second dot, a blank, a plus
// sign and bytes beyond ASCII do not.
TEST(DosNames, ValidShortNames) {
  struct Case { const char* name; bool valid; } cases[] = {
      {"A", true},          {"ABCDEFGH.TXT", true}, {"abc.txt", true},   {"A-B_C~1.$$$", true},
      {"ABCDEFGHI", false}, {"A.TEXT", false},      {"A.B.C", false},    {".A", false},
      {"A B", false},       {"A.", false},          {"A+B", false},      {"", false},
      {"caf\xc3\xa9", false},
  };
  for (const auto& c : cases) EXPECT_EQ(pc::IsShortName(c.name), c.valid) << c.name;
}

// The stamp holds time, then date. Seconds are halved, so 31 is stored as 15, and years count from
// 1980, so 2024 is stored as 44.
TEST(DosStamp, PacksAndClamps) {
  EXPECT_EQ(pc::DosStampOf(2024, 5, 17, 13, 45, 31),
            (pc::DosStamp{uint16_t(13 << 11 | 45 << 5 | 15), uint16_t(44 << 9 | 5 << 5 | 17)}));
  // Clamping replaces the time as well as the date: 23:59:59 in 1979 becomes midnight on
  // 1980-01-01.
  EXPECT_EQ(pc::DosStampOf(1979, 12, 31, 23, 59, 59), (pc::DosStamp{0, uint16_t(1 << 5 | 1)}));
  // Seven bits of year end at 1980 + 127 = 2107, so 2108 becomes the last stamp there is, with 29
  // for 58 seconds.
  EXPECT_EQ(pc::DosStampOf(2108, 1, 1, 0, 0, 0),
            (pc::DosStamp{uint16_t(23 << 11 | 59 << 5 | 29), uint16_t(127 << 9 | 12 << 5 | 31)}));
  EXPECT_EQ(pc::DosStampOf(1980, 1, 1, 0, 0, 1), (pc::DosStamp{0, uint16_t(1 << 5 | 1)}));
}

// Blanks go before the dot and at the end; one inside a part belongs to the name and stays.
TEST(StripPadding, DropsBlanksThatPadTheParts) {
  EXPECT_EQ(pc::StripPadding("README  .TXT"), "README.TXT");
  EXPECT_EQ(pc::StripPadding("README.TXT  "), "README.TXT");
  EXPECT_EQ(pc::StripPadding("README  "), "README");
  EXPECT_EQ(pc::StripPadding("my file.txt"), "my file.txt");
}

}  // namespace
