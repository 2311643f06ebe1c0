// The DOS view of the host file system: name rules, wild cards, searches, resolution, handles.
#include "platform/dosfs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <thread>
#include <sys/stat.h>
#include <sys/statvfs.h>


#include "platform/dos_tree.h"

namespace {

using pc::DosEntry;
using pc::DosFs;

// Tests the DOS file layer from its rules up to its writes. The first tests check templates,
// matching, short names, stamps and padding on plain values. A fixture then builds a temporary
// host tree and looks at it through a DosFs rooted there, for searches, directory changes, path
// resolution, opening and kept searches. The write tests make a tree of their own and compare what
// DosFs reports with what has reached the host file, which tree.Read shows directly. That
// difference is the point of them: small writes are held in memory until a flush, a seek, a close,
// a later write or another handle's access sends them out.
std::string Template(const char* t) { return std::string(t); }

// The template has no dot: positions 1 to 8 are the name and 9 to 11 the extension, with blanks
// for what is missing. Parts that are too long are cut, so "ABCDEFGHIJ.TXTX" gives "ABCDEFGHTXT".
// "." and ".." are special: their dots stay in the name part.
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

// Each pattern runs against all ten names. A question mark accepts a blank, so "?.?" matches A,
// which has no extension, as well as A.B. A pattern without an extension, such as "README" or
// "*.", takes only names that have none, but "A*" with no dot takes any extension.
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
    // Collects the hits into one blank-separated string, so a single comparison catches both
    // missing and surplus names, and the order of the names array must be kept in the table.
    std::string got;
    for (const char* n : names)
      if (pc::DosWildMatch(c.pattern, n)) got += (got.empty() ? "" : " ") + std::string(n);
    EXPECT_EQ(got, c.matches) << c.pattern;
  }
}

// A name is mangled when it is no valid short name or clashes with another. Blanks, plus signs and
// extra dots are dropped, the stem is cut to six characters and a number added: "x.tar.gz" becomes
// XTAR~1.GZ. A leading dot goes as well, so ".bashrc" is treated as a name without extension.
TEST(DosNames, ShortNamesAndMangling) {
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
  // The letter that tells these names apart is the ninth, beyond the six the stem keeps, so all
  // eleven need a number. From the tenth on the stem gives up one more character: LONGN~10 is
  // again eight long.
  for (int i = 0; i < 11; ++i) many.push_back("LongName" + std::string(1, char('a' + i)) + ".dat");
  std::vector<std::string> shown = pc::DosNames(many);
  EXPECT_EQ(shown[0], "LONGNA~1.DAT");
  EXPECT_EQ(shown[8], "LONGNA~9.DAT");
  EXPECT_EQ(shown[9], "LONGN~10.DAT");
  EXPECT_EQ(shown[10], "LONGN~11.DAT");
}

// This decides whether a host name can be shown as it is or must be mangled. Lower case is
// accepted, since "abc.txt" only needs upper-casing, while "A." is refused although its extension
// is merely empty.
TEST(DosNames, ValidShortNames) {
  struct Case { const char* name; bool valid; } cases[] = {
      {"A", true},          {"ABCDEFGH.TXT", true}, {"abc.txt", true},   {"A-B_C~1.$$$", true},
      {"ABCDEFGHI", false}, {"A.TEXT", false},      {"A.B.C", false},    {".A", false},
      {"A B", false},       {"A.", false},          {"A+B", false},      {"", false},
      {"caf\xc3\xa9", false},
  };
  for (const auto& c : cases) EXPECT_EQ(pc::IsShortName(c.name), c.valid) << c.name;
}

// The expected values are built from shifts so that the fields can be read: hour, minute and half
// seconds in the time; years since 1980, month and day in the date.
TEST(DosStamp, PacksAndClamps) {
  EXPECT_EQ(pc::DosStampOf(2024, 5, 17, 13, 45, 31),
            (pc::DosStamp{uint16_t(13 << 11 | 45 << 5 | 15), uint16_t(44 << 9 | 5 << 5 | 17)}));
  // One second before 1980 gives the first date with time 0, not with 23:59:59.
  EXPECT_EQ(pc::DosStampOf(1979, 12, 31, 23, 59, 59), (pc::DosStamp{0, uint16_t(1 << 5 | 1)}));
  // The year field holds up to 127, that is 2107. A later date becomes the last moment that fits,
  // 2107-12-31 23:59:58.
  EXPECT_EQ(pc::DosStampOf(2108, 1, 1, 0, 0, 0),
            (pc::DosStamp{uint16_t(23 << 11 | 59 << 5 | 29), uint16_t(127 << 9 | 12 << 5 | 31)}));
  // One second halves to 0, so this stamp equals midnight without any clamping.
  EXPECT_EQ(pc::DosStampOf(1980, 1, 1, 0, 0, 1), (pc::DosStamp{0, uint16_t(1 << 5 | 1)}));
}

// DOS programs may pad the name and extension with blanks. Those before the dot and at the end go;
// the blank in "my file.txt" is part of the name.
TEST(StripPadding, DropsBlanksThatPadTheParts) {
  EXPECT_EQ(pc::StripPadding("README  .TXT"), "README.TXT");
  EXPECT_EQ(pc::StripPadding("README.TXT  "), "README.TXT");
  EXPECT_EQ(pc::StripPadding("README  "), "README");
  EXPECT_EQ(pc::StripPadding("my file.txt"), "my file.txt");
}

// The tree most search tests use.
class DosView : public ::testing::Test {
 protected:
  // Builds the tree anew for each test. Twin.txt and TWIN.TXT exist side by side only on a host
  // file system that tells case apart; elsewhere the expected lists would not hold.
  void SetUp() override {
    for (const char* f : {"ABC.TXT", "A.B", "AB", "ABC", "ABCD.TXT", "AXB.TXT", "README", "X.Y",
                          "LongFileName.text", "lower.txt", "Twin.txt", "TWIN.TXT", ".hidden"})
      tree.File(f, "abc");
    tree.File("big.bin", std::string(70000, 'x'));
    tree.Dir("SUB");
    tree.File("SUB/INNER.TXT", "in");
    // A fifo with no writer would block an ordinary open, so a test that hangs here points to an
    // open that waits.
    mkfifo(tree.Path("fifo").c_str(), 0644);
    symlink("nowhere", tree.Path("broken").c_str());
  }
  // The names a search returns, blank-separated, or "error N".
  std::string Names(const std::string& spec, uint8_t mask = 0) {
    std::vector<DosEntry> found;
    // Find returns 0 on success, so any other value is an error and ends up in the text that the
    // table compares.
    if (int e = fs.Find(spec, mask, found)) return "error " + std::to_string(e);
    std::string out;
    for (const DosEntry& d : found) out += (out.empty() ? "" : " ") + d.name;
    return out;
  }
  // Returns the first match, so it is meant for a spec that names one file. The wide default mask
  // finds directories and hidden files without the caller asking for them.
  DosEntry Entry(const std::string& spec, uint8_t mask = 0x37) {
    std::vector<DosEntry> found;
    EXPECT_EQ(fs.Find(spec, mask, found), 0) << spec;
    return found.empty() ? DosEntry{} : found[0];
  }
  DosTree tree;
  // Built from the tree above, so it must stay declared after it. The host directory "/" lies
  // outside the tree, so the tests start at the DOS root.
  DosFs fs{tree.root(), "/"};
};

// The list is sorted by short name, not by the order in which the files were made. The fifo and
// the broken link are left out of the wild card lists and give error 2 when named. "SUB\\" has no
// name after the backslash and finds nothing, whereas a directory that does not exist gives error
// 3.
TEST_F(DosView, WildCardsAgainstTheDirectory) {
  struct Case { const char* spec; const char* names; } cases[] = {
      {"*.*", "A.B AB ABC ABC.TXT ABCD.TXT AXB.TXT BIG.BIN LONGFI~1.TEX LOWER.TXT README TWIN~1.TXT TWIN~2.TXT X.Y"},
      {"*", "A.B AB ABC ABC.TXT ABCD.TXT AXB.TXT BIG.BIN LONGFI~1.TEX LOWER.TXT README TWIN~1.TXT TWIN~2.TXT X.Y"},
      {"*.", "AB ABC README"},
      {"A*B.*", "A.B AB ABC ABC.TXT ABCD.TXT AXB.TXT"},
      {"?.?", "A.B X.Y"},
      {"A??.*", "A.B AB ABC ABC.TXT AXB.TXT"},
      {"*.TXT", "ABC.TXT ABCD.TXT AXB.TXT LOWER.TXT TWIN~1.TXT TWIN~2.TXT"},
      {"*.tex", "LONGFI~1.TEX"},
      {"LONGFI~1.TEX", "LONGFI~1.TEX"},
      {"longfi~1.tex", "LONGFI~1.TEX"},
      {"LongFileName.text", "LONGFI~1.TEX"},
      {"LONGFILENAME.TEXT", "LONGFI~1.TEX"},
      {"lower.txt", "LOWER.TXT"},
      {"LOWER.TXT", "LOWER.TXT"},
      {"Twin.txt", "TWIN~2.TXT"},
      {"TWIN~1.TXT", "TWIN~1.TXT"},
      {"README  .   ", "README"},
      {"C:*.B", "A.B"},
      {"\\SUB\\*.*", "INNER.TXT"},
      {"/sub/inner.txt", "INNER.TXT"},
      {"fifo", "error 2"},
      {"broken", "error 2"},
      {"NOPE.*", "error 2"},
      {"NOPE\\*.*", "error 3"},
      {"D:*.*", "error 15"},
      {"SUB\\", "error 2"},
  };
  for (const auto& c : cases) EXPECT_EQ(Names(c.spec), c.names) << c.spec;
}

// Files without special attributes come back whatever these masks say, except for the volume label
// request 08h. Bit 10h adds directories and 02h hidden files, so 37h, which has both, gives the
// longest list.
TEST_F(DosView, AttributeMasks) {
  const std::string files =
      "A.B AB ABC ABC.TXT ABCD.TXT AXB.TXT BIG.BIN LONGFI~1.TEX LOWER.TXT README TWIN~1.TXT TWIN~2.TXT X.Y";
  EXPECT_EQ(Names("*.*", 0), files);
  EXPECT_EQ(Names("*.*", 0x20), files);
  EXPECT_EQ(Names("*.*", 0x01), files);
  EXPECT_EQ(Names("*.*", 0x10), "A.B AB ABC ABC.TXT ABCD.TXT AXB.TXT BIG.BIN LONGFI~1.TEX LOWER.TXT README SUB TWIN~1.TXT TWIN~2.TXT X.Y");
  EXPECT_EQ(Names("*.*", 0x02), "A.B AB ABC ABC.TXT ABCD.TXT AXB.TXT BIG.BIN HIDDEN~1 LONGFI~1.TEX LOWER.TXT README TWIN~1.TXT TWIN~2.TXT X.Y");
  EXPECT_EQ(Names("*.*", 0x37), "A.B AB ABC ABC.TXT ABCD.TXT AXB.TXT BIG.BIN HIDDEN~1 LONGFI~1.TEX LOWER.TXT README SUB TWIN~1.TXT TWIN~2.TXT X.Y");
  EXPECT_EQ(Names("*.*", 0x08), "error 2");  // drive C: has no volume label
}

// The entries "." and ".." appear only below the root and only with the directory bit set. "*."
// finds them and leaves out INNER.TXT, because they count as names without extension.
TEST_F(DosView, DotEntriesInASubdirectoryOnly) {
  EXPECT_EQ(Names("SUB\\*.*", 0x10), ". .. INNER.TXT");
  EXPECT_EQ(Names("SUB\\*.*", 0x37), ". .. INNER.TXT");
  EXPECT_EQ(Names("SUB\\*.*", 0), "INNER.TXT");
  EXPECT_EQ(Names("SUB\\*.", 0x10), ". ..");
  EXPECT_EQ(Names("SUB\\..", 0x10), "..");
  EXPECT_EQ(Names("\\*.*", 0x10).substr(0, 4), "A.B ");  // none at the root
  tree.Dir("EMPTY");
  EXPECT_EQ(Names("EMPTY\\*.*", 0x10), ". ..");
  // The directory exists but is empty, so this is error 2 and not error 3.
  EXPECT_EQ(Names("EMPTY\\*.*", 0), "error 2");
}

TEST_F(DosView, AttributesSizesAndTimes) {
  EXPECT_EQ(Entry("ABC.TXT").attr, pc::dosattr::kArchive);
  EXPECT_EQ(Entry("SUB").attr, pc::dosattr::kDirectory);
  EXPECT_EQ(Entry("SUB").size, 0u);
  EXPECT_EQ(Entry(".hidden").attr, pc::dosattr::kArchive | pc::dosattr::kHidden);
  EXPECT_EQ(Entry(".hidden").name, "HIDDEN~1");
  // The read-only attribute follows the host's permission bits, and the archive bit stays set
  // beside it.
  chmod(tree.Path("README").c_str(), 0444);
  EXPECT_EQ(Entry("README").attr, pc::dosattr::kArchive | pc::dosattr::kReadOnly);
  EXPECT_EQ(Entry("BIG.BIN").size, 70000u);
  tree.File("HUGE.DAT");
  // 5000000000 is more than 32 bits can hold, so the size is capped at FFFFFFFFh; cutting it would
  // show 705032704. Where the host cannot make such a file the check is left out.
  if (truncate(tree.Path("HUGE.DAT").c_str(), 5'000'000'000LL) == 0) {  // sparse: no disk taken
    EXPECT_EQ(Entry("HUGE.DAT").size, 0xFFFFFFFFu);
  }

  tree.Stamp("X.Y", 2021, 3, 4, 5, 6, 9);
  pc::DosEntry e = Entry("X.Y");
  EXPECT_EQ(e.stamp.time, 5 << 11 | 6 << 5 | 4);          // 2-second resolution: 9 s shows as 8
  EXPECT_EQ(e.stamp.date, (2021 - 1980) << 9 | 3 << 5 | 4);
  tree.Stamp("A.B", 1975, 6, 1, 12, 0, 0);
  EXPECT_EQ(Entry("A.B").stamp, (pc::DosStamp{0, uint16_t(1 << 5 | 1)}));  // clamped to 1980-01-01
}

// The steps depend on each other, since each change starts from the directory the last one left.
// Paths with a leading slash or backslash start at the root instead.
TEST_F(DosView, CurrentDirectoryAndRoot) {
  EXPECT_EQ(fs.CurrentDir(), "");
  EXPECT_EQ(fs.ChangeDir("sub"), 0);
  EXPECT_EQ(fs.CurrentDir(), "SUB");
  EXPECT_EQ(Names("*.*"), "INNER.TXT");
  EXPECT_EQ(fs.ChangeDir(".."), 0);
  EXPECT_EQ(fs.CurrentDir(), "");
  EXPECT_EQ(fs.ChangeDir(".."), 0);  // ".." at the root stays at the root
  EXPECT_EQ(fs.CurrentDir(), "");
  EXPECT_EQ(fs.ChangeDir("\\..\\..\\..\\SUB"), 0);
  EXPECT_EQ(fs.CurrentDir(), "SUB");
  EXPECT_EQ(fs.CurrentHostDir(), tree.Path("SUB"));
  EXPECT_EQ(fs.ChangeDir("C:/"), 0);
  EXPECT_EQ(fs.CurrentDir(), "");
  // None of these failures moves the current directory, which is still the root afterwards. A file
  // used as a directory counts as a missing path.
  EXPECT_EQ(fs.ChangeDir("NOPE"), pc::doserr::kPathNotFound);
  EXPECT_EQ(fs.ChangeDir("ABC.TXT"), pc::doserr::kPathNotFound);
  EXPECT_EQ(fs.ChangeDir("A:\\"), pc::doserr::kInvalidDrive);
  EXPECT_EQ(fs.CurrentDir(), "");

  tree.Dir("Long Directory Name/deeper");
  // Each part is looked up by its short name, and the answer uses short names as well.
  EXPECT_EQ(fs.ChangeDir("LONGDI~1\\DEEPER"), 0);
  EXPECT_EQ(fs.CurrentDir(), "LONGDI~1\\DEEPER");
  EXPECT_EQ(fs.ChangeDir("\\long directory name"), 0);
  EXPECT_EQ(fs.CurrentDir(), "LONGDI~1");
}

// The host working directory becomes the DOS one if it lies below the root of C:. In the second
// case the working directory is the parent of the root, so the start is the root itself.
TEST_F(DosView, StartsInTheHostWorkingDirectory) {
  tree.Dir("home/ann/src");
  EXPECT_EQ(DosFs(tree.root(), tree.Path("home/ann/src")).CurrentDir(), "HOME\\ANN\\SRC");
  EXPECT_EQ(DosFs(tree.Path("SUB"), tree.root()).CurrentDir(), "");  // outside C: starts at C:\ .
  EXPECT_EQ(DosFs(tree.Path("SUB"), tree.root()).CurrentHostDir(), tree.Path("SUB"));
}

TEST_F(DosView, PathsAreNeverCut) {
  std::string rel, dos;
  // The nine parts and their separators come to 80 characters; the round trip through ChangeDir
  // and CurrentDir must keep them all.
  for (int i = 0; i < 9; ++i) {
    rel += (i ? "/" : "") + std::string("DIRECTRY");
    dos += (i ? "\\" : "") + std::string("DIRECTRY");
  }
  tree.Dir(rel);
  ASSERT_EQ(fs.ChangeDir(dos), 0);
  EXPECT_GT(dos.size(), 63u);
  EXPECT_EQ(fs.CurrentDir(), dos);
}

TEST_F(DosView, OpenReadWriteAndCreate) {
  uint16_t h = 0;
  ASSERT_EQ(fs.Open("longfi~1.tex", 0, h), 0);
  char buf[8];
  size_t got = 0;
  // The buffer is larger than the file, so the count is 3 and only that many bytes of buf are
  // valid.
  EXPECT_EQ(fs.Read(h, buf, sizeof buf, got), 0);
  EXPECT_EQ(std::string(buf, got), "abc");
  EXPECT_EQ(fs.Close(h), 0);
  EXPECT_EQ(fs.Close(h), pc::doserr::kInvalidHandle);

  // The padding blanks are dropped but the lower case is kept, so the host file is named new.txt.
  ASSERT_EQ(fs.Create("SUB\\new.txt  ", h), 0);  // a new file keeps the name as given
  size_t put = 0;
  EXPECT_EQ(fs.Write(h, "hello", 5, put), 0);
  EXPECT_EQ(put, 5u);
  fs.Close(h);
  EXPECT_EQ(tree.Read("SUB/new.txt"), "hello");
  // Case does not matter in the lookup, so the create empties new.txt instead of making a second
  // file.
  ASSERT_EQ(fs.Create("sub\\NEW.TXT", h), 0);  // an existing file is replaced
  fs.Close(h);
  EXPECT_EQ(tree.Read("SUB/new.txt"), "");

  EXPECT_EQ(fs.Open("NOPE.TXT", 0, h), pc::doserr::kFileNotFound);
  EXPECT_EQ(fs.Open("NOPE\\X.TXT", 0, h), pc::doserr::kPathNotFound);
  EXPECT_EQ(fs.Open("B:X.TXT", 0, h), pc::doserr::kInvalidDrive);
  EXPECT_EQ(fs.Open("SUB", 0, h), pc::doserr::kAccessDenied);
  // A pattern is no name for a new file, so it is refused as a bad path.
  EXPECT_EQ(fs.Create("A*.TXT", h), pc::doserr::kPathNotFound);
  chmod(tree.Path("README").c_str(), 0444);
  EXPECT_EQ(fs.Open("README", 1, h), pc::doserr::kAccessDenied);
  // A create would empty the file, so a read-only one refuses it just as it refuses an open for
  // writing.
  EXPECT_EQ(fs.Create("README", h), pc::doserr::kAccessDenied);
  EXPECT_EQ(fs.Open("README", 0, h), 0);
  fs.Close(h);
}

TEST_F(DosView, AFifoIsNotFoundAndNeverWaitedOn) {
  uint16_t h = 0;
  EXPECT_EQ(fs.Open("fifo", 0, h), pc::doserr::kFileNotFound);
  EXPECT_EQ(fs.Open("fifo", 1, h), pc::doserr::kFileNotFound);
  EXPECT_EQ(fs.Create("fifo", h), pc::doserr::kFileNotFound);
  EXPECT_EQ(fs.Create("broken", h), pc::doserr::kFileNotFound);  // a dangling link is not followed
  // The link pointed at this name; had the create followed it, the file would now exist.
  EXPECT_FALSE(std::filesystem::exists(tree.Path("nowhere")));
}

// Resolve turns a DOS path into the host's path with the host's spelling, whatever case or short
// name was used. A missing last part and a missing directory before it give different errors.
TEST_F(DosView, ResolveGivesTheHostPath) {
  std::string host;
  EXPECT_EQ(fs.Resolve("longfi~1.tex", host), 0);
  EXPECT_EQ(host, tree.Path("LongFileName.text"));
  EXPECT_EQ(fs.Resolve("\\sub\\..\\SUB", host), 0);
  EXPECT_EQ(host, tree.Path("SUB"));
  EXPECT_EQ(fs.Resolve("C:\\", host), 0);
  EXPECT_EQ(host, tree.root());
  EXPECT_EQ(fs.Resolve("NOPE.TXT", host), pc::doserr::kFileNotFound);
  EXPECT_EQ(fs.Resolve("NOPE\\X", host), pc::doserr::kPathNotFound);
}

TEST_F(DosView, DiskSizeComesFromTheHost) {
  std::optional<pc::DiskSpace> d = fs.Disk();
  ASSERT_TRUE(d);
  struct statvfs v {};
  ASSERT_EQ(statvfs(tree.root().c_str(), &v), 0);
  // The host counts blocks in units of f_frsize, and the total must match exactly. Free space may
  // change between the calls, so it is only held to the total.
  EXPECT_EQ(d->total, uint64_t(v.f_blocks) * v.f_frsize);
  EXPECT_LE(d->free, d->total);
}

// KeepSearch stores the results under a number and SearchEntry reads them by position. Entry 1 is
// AB because the results are sorted and A.B comes first. Asking for the position past the last
// entry drops the search; an unknown number gives null.
TEST_F(DosView, SearchesAreKeptByNumber) {
  std::vector<DosEntry> found;
  ASSERT_EQ(fs.Find("A*.*", 0, found), 0);
  uint32_t id = fs.KeepSearch(found);
  ASSERT_NE(fs.SearchEntry(id, 1), nullptr);
  EXPECT_EQ(fs.SearchEntry(id, 1)->name, "AB");
  EXPECT_EQ(fs.SearchEntry(id, found.size()), nullptr);
  EXPECT_EQ(fs.SearchEntry(id, 0), nullptr);  // dropped at its end
  EXPECT_EQ(fs.SearchEntry(12345, 0), nullptr);
}

}  // namespace

namespace {

// Counts the bytes on the host after each step: 3, then 70003, 70005 and at the end 70007.
// tree.Read goes past DosFs to the host file, so it shows exactly what has been sent out.
TEST(DosFsWrites, SmallWritesAreGatheredAndWrittenAtTheirTime) {
  DosTree tree;
  DosFs fs{tree.root(), "/"};
  uint16_t h = 0;
  ASSERT_EQ(fs.Create("OUT.TXT", h), 0);
  size_t put = 0;
  ASSERT_EQ(fs.Write(h, "abc", 3, put), 0);
  EXPECT_EQ(put, 3u);
  EXPECT_EQ(tree.Read("OUT.TXT"), "");  // held back
  fs.FlushAll();
  EXPECT_EQ(tree.Read("OUT.TXT"), "abc");

  const std::string big(70000, 'x');  // past 64 KiB: written at once
  ASSERT_EQ(fs.Write(h, big.data(), big.size(), put), 0);
  EXPECT_EQ(tree.Read("OUT.TXT").size(), 70003u);

  // This byte is held. After 60 ms it is past its time, and the write that follows sends out both,
  // so the size rises by two.
  ASSERT_EQ(fs.Write(h, "d", 1, put), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  ASSERT_EQ(fs.Write(h, "e", 1, put), 0);  // what was held for 50 ms goes out with it
  EXPECT_EQ(tree.Read("OUT.TXT").size(), 70005u);

  ASSERT_EQ(fs.Write(h, "f", 1, put), 0);
  int64_t pos = 0;
  // Offset 0 from the current position asks where the handle stands. The answer has to include the
  // held "f": 70005 + 1.
  ASSERT_EQ(fs.Seek(h, 0, 1, pos), 0);  // a seek sees every byte written
  EXPECT_EQ(pos, 70006);
  // Held again, and it is the close that must send it out.
  ASSERT_EQ(fs.Write(h, "g", 1, put), 0);
  ASSERT_EQ(fs.Close(h), 0);
  EXPECT_EQ(tree.Read("OUT.TXT").size(), 70007u);
}

}  // namespace

namespace {

TEST(DiskGeometry, TheSixteenBitFieldsCarryTheWholeDisk) {
  constexpr uint64_t kGiB = 1ull << 30, kTiB = 1ull << 40;
  for (uint64_t total : {uint64_t(20) << 20, 3 * kGiB, 500 * kGiB, 4 * kTiB, 60 * kTiB}) {
    // The free space is a third of the total, a figure that is not a whole number of clusters, so
    // rounding is tested as well.
    pc::DiskGeometry g = pc::DiskGeometryOf({total, total / 3});
    // Widened before multiplying, since the product of the two fields can be larger than an int.
    const uint64_t cluster = uint64_t(g.sectors_per_cluster) * g.bytes_per_sector;
    const uint64_t shown = cluster * g.total_clusters;
    EXPECT_LE(shown, total) << total;
    EXPECT_GT(shown, total - cluster) << total;  // true to within one cluster
    EXPECT_NEAR(double(cluster * g.free_clusters), double(total / 3), double(cluster)) << total;
  }
}

}  // namespace

namespace {

// Two handles on one file must behave as if nothing were held back. The read through b must see
// the "hello" still held for a, and overlapping writes must land in the order they were made.
TEST(DosFsWrites, AnotherHandleSeesWhatWasWrittenInOrder) {
  DosTree tree;
  DosFs fs{tree.root(), "/"};
  uint16_t a = 0, b = 0;
  size_t n = 0;
  ASSERT_EQ(fs.Create("SHARED.TXT", a), 0);
  ASSERT_EQ(fs.Write(a, "hello", 5, n), 0);
  ASSERT_EQ(fs.Open("SHARED.TXT", 2, b), 0);
  char buf[8] = {};
  ASSERT_EQ(fs.Read(b, buf, sizeof buf, n), 0);
  EXPECT_EQ(std::string(buf, n), "hello");
  int64_t pos = 0;
  // Both handles stand at 5 after the write and the read, so both are moved back to make the next
  // writes overlap.
  ASSERT_EQ(fs.Seek(b, 0, 0, pos), 0);
  ASSERT_EQ(fs.Seek(a, 0, 0, pos), 0);
  ASSERT_EQ(fs.Write(b, "B", 1, n), 0);  // B first, then A over it, as DOS would write them
  ASSERT_EQ(fs.Write(a, "A", 1, n), 0);
  // Closing a first makes the order visible: if each handle kept its byte until its close, B would
  // land last and give "Bello".
  ASSERT_EQ(fs.Close(a), 0);
  ASSERT_EQ(fs.Close(b), 0);
  EXPECT_EQ(tree.Read("SHARED.TXT"), "Aello");
}

// A held write reports success before the host has seen it, so a later failure needs another way
// to reach the program. The handle remembers it and reports it on the next write and again on the
// close.
TEST(DosFsWrites, AWriteThatFailsLaterIsReportedByTheClose) {
  DosTree tree;
  DosFs fs{tree.root(), "/"};
  uint16_t h = 0;
  size_t n = 0;
  ASSERT_EQ(fs.Create("LIMITED.TXT", h), 0);
  ASSERT_EQ(fs.Write(h, "0123456789abcdef", 16, n), 0);  // held back
  // The host refuses more than 8 bytes a file while the held bytes are written.
  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  // Going over the file size limit raises SIGXFSZ, which by default ends the process. Ignored, it
  // lets the host write fail with an error instead.
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  // Starts from the old limits and lowers just the soft one, because a process without privileges
  // may not raise its hard limit again.
  struct rlimit small = old;
  small.rlim_cur = 8;
  setrlimit(RLIMIT_FSIZE, &small);
  fs.FlushAll();
  // The limit holds for the whole process, so it is put back straight after the flush, before the
  // checks run.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, old_handler);
  EXPECT_EQ(fs.Write(h, "x", 1, n), pc::doserr::kWriteFault);  // the next write says so
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(fs.Close(h), pc::doserr::kWriteFault);  // and the close
  // The host took the first 8 of the 16 bytes before it refused, and neither the rest nor the "x"
  // followed later.
  EXPECT_EQ(tree.Read("LIMITED.TXT"), "01234567");
}

}  // namespace
