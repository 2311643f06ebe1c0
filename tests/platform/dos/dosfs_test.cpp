// The DOS view of the host file system: searches, the current directory, resolution, opening.
#include "platform/dos/dosfs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "support/dos_tree.h"

namespace {

using pc::DosEntry;
using pc::DosFs;

// The tree most search tests use.
class DosView : public ::testing::Test {
 protected:
  // Runs before each test, so a test may change the tree freely. The names cover a long one, lower
  // case, a dot file and a pair that differ only in case, which needs a host file system that
  // tells case apart.
  void SetUp() override {
    for (const char* f : {"ABC.TXT", "A.B", "AB", "ABC", "ABCD.TXT", "AXB.TXT", "README", "X.Y",
                          "LongFileName.text", "lower.txt", "Twin.txt", "TWIN.TXT", ".hidden"})
      tree.File(f, "abc");
    tree.File("big.bin", std::string(70000, 'x'));
    tree.Dir("SUB");
    tree.File("SUB/INNER.TXT", "in");
    // Nobody writes to this fifo, so an ordinary open for reading would wait for ever; the tests
    // rely on it being turned away instead.
    mkfifo(tree.Path("fifo").c_str(), 0644);
    // The link's target does not exist, which lets a later test see whether a create went through
    // the link.
    symlink("nowhere", tree.Path("broken").c_str());
  }
  // The names a search returns, blank-separated, or "error N".
  std::string Names(const std::string& spec, uint8_t mask = 0) {
    std::vector<DosEntry> found;
    // An error becomes text, so one table column can hold either the names or the failure.
    if (int e = fs.Find(spec, mask, found)) return "error " + std::to_string(e);
    std::string out;
    for (const DosEntry& d : found) out += (out.empty() ? "" : " ") + d.name;
    return out;
  }
  // The default mask lets directories and hidden files in, so an entry of either kind can be
  // looked up. With no match the failure is recorded and an empty entry returned; the fatal ASSERT
  // form cannot be used in a function that returns a value.
  DosEntry Entry(const std::string& spec, uint8_t mask = 0x37) {
    std::vector<DosEntry> found;
    EXPECT_EQ(fs.Find(spec, mask, found), 0) << spec;
    return found.empty() ? DosEntry{} : found[0];
  }
  // The order of these two matters: fs is built from the tree's root, so the tree must exist
  // first.
  DosTree tree;
  DosFs fs{tree.root(), "/"};
};

// Results come sorted by short name. A host file can be asked for by its short name or its long
// one, in either case, but is always listed by the short one. Where two hosts differ only in case,
// the exact spelling decides: "Twin.txt" finds TWIN~2.TXT. Error 2 means nothing matched, 3 that
// the directory is missing, 15 that the drive is.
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

// The mask adds kinds of entry and takes none away: ordinary files come with each of the masks 0,
// 20h and 01h. 10h adds SUB, 02h adds HIDDEN~1, and 37h contains both bits.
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

// "." and ".." count as directories, so they need bit 10h. With mask 0 an empty directory has
// nothing to show and the search fails with error 2.
TEST_F(DosView, DotEntriesInASubdirectoryOnly) {
  EXPECT_EQ(Names("SUB\\*.*", 0x10), ". .. INNER.TXT");
  EXPECT_EQ(Names("SUB\\*.*", 0x37), ". .. INNER.TXT");
  EXPECT_EQ(Names("SUB\\*.*", 0), "INNER.TXT");
  EXPECT_EQ(Names("SUB\\*.", 0x10), ". ..");
  EXPECT_EQ(Names("SUB\\..", 0x10), "..");
  // The dot entries would sort before A.B, so a look at the first name is enough.
  EXPECT_EQ(Names("\\*.*", 0x10).substr(0, 4), "A.B ");  // none at the root
  tree.Dir("EMPTY");
  EXPECT_EQ(Names("EMPTY\\*.*", 0x10), ". ..");
  EXPECT_EQ(Names("EMPTY\\*.*", 0), "error 2");
}

TEST_F(DosView, AttributesSizesAndTimes) {
  EXPECT_EQ(Entry("ABC.TXT").attr, pc::dosattr::kArchive);
  EXPECT_EQ(Entry("SUB").attr, pc::dosattr::kDirectory);
  EXPECT_EQ(Entry("SUB").size, 0u);
  EXPECT_EQ(Entry(".hidden").attr, pc::dosattr::kArchive | pc::dosattr::kHidden);
  EXPECT_EQ(Entry(".hidden").name, "HIDDEN~1");
  // Taking away the host's write permission is what makes the file read-only to DOS.
  chmod(tree.Path("README").c_str(), 0444);
  EXPECT_EQ(Entry("README").attr, pc::dosattr::kArchive | pc::dosattr::kReadOnly);
  EXPECT_EQ(Entry("BIG.BIN").size, 70000u);
  tree.File("HUGE.DAT");
  // The size does not fit in 32 bits, whose largest value is 4294967295. It must show as that
  // maximum and not wrap round to 705032704. The check is skipped where the host refuses so large
  // a file.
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

// The current directory is given without drive or leading backslash, so the root is an empty
// string.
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
  // These three changes fail for a missing directory, a file and a missing drive, and the check
  // after them shows that a failed change leaves the current directory as it was.
  EXPECT_EQ(fs.ChangeDir("NOPE"), pc::doserr::kPathNotFound);
  EXPECT_EQ(fs.ChangeDir("ABC.TXT"), pc::doserr::kPathNotFound);
  EXPECT_EQ(fs.ChangeDir("A:\\"), pc::doserr::kInvalidDrive);
  EXPECT_EQ(fs.CurrentDir(), "");

  tree.Dir("Long Directory Name/deeper");
  EXPECT_EQ(fs.ChangeDir("LONGDI~1\\DEEPER"), 0);
  EXPECT_EQ(fs.CurrentDir(), "LONGDI~1\\DEEPER");
  // The long host name is accepted in lower case, but the directory is still reported by its short
  // name.
  EXPECT_EQ(fs.ChangeDir("\\long directory name"), 0);
  EXPECT_EQ(fs.CurrentDir(), "LONGDI~1");
}

// The second argument is a host directory. Below the root it becomes the starting directory, each
// part as its short name; elsewhere the root is used.
TEST_F(DosView, StartsInTheHostWorkingDirectory) {
  tree.Dir("home/ann/src");
  EXPECT_EQ(DosFs(tree.root(), tree.Path("home/ann/src")).CurrentDir(), "HOME\\ANN\\SRC");
  EXPECT_EQ(DosFs(tree.Path("SUB"), tree.root()).CurrentDir(), "");  // outside C: starts at C:\ .
  EXPECT_EQ(DosFs(tree.Path("SUB"), tree.root()).CurrentHostDir(), tree.Path("SUB"));
}

TEST_F(DosView, PathsAreNeverCut) {
  std::string rel, dos;
  // Nine parts of eight characters and eight separators make 9 * 8 + 8 = 80 characters, and all of
  // them must come back.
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
  EXPECT_EQ(fs.Read(h, buf, sizeof buf, got), 0);
  EXPECT_EQ(std::string(buf, got), "abc");
  EXPECT_EQ(fs.Close(h), 0);
  // The first close freed the handle, so the number no longer stands for a file.
  EXPECT_EQ(fs.Close(h), pc::doserr::kInvalidHandle);

  ASSERT_EQ(fs.Create("SUB\\new.txt  ", h), 0);  // a new file keeps the name as given
  size_t put = 0;
  EXPECT_EQ(fs.Write(h, "hello", 5, put), 0);
  EXPECT_EQ(put, 5u);
  fs.Close(h);
  EXPECT_EQ(tree.Read("SUB/new.txt"), "hello");
  // The upper-case name finds the existing new.txt, so that file is emptied and no second one
  // appears beside it.
  ASSERT_EQ(fs.Create("sub\\NEW.TXT", h), 0);  // an existing file is replaced
  fs.Close(h);
  EXPECT_EQ(tree.Read("SUB/new.txt"), "");

  EXPECT_EQ(fs.Open("NOPE.TXT", 0, h), pc::doserr::kFileNotFound);
  EXPECT_EQ(fs.Open("NOPE\\X.TXT", 0, h), pc::doserr::kPathNotFound);
  EXPECT_EQ(fs.Open("B:X.TXT", 0, h), pc::doserr::kInvalidDrive);
  // A directory is there but cannot be opened as a file, so the answer is access denied and not
  // file not found.
  EXPECT_EQ(fs.Open("SUB", 0, h), pc::doserr::kAccessDenied);
  // Wild cards are refused in a create, even though files that match the pattern exist.
  EXPECT_EQ(fs.Create("A*.TXT", h), pc::doserr::kPathNotFound);
  // A read-only file refuses both writing and replacement but still opens for reading in mode 0.
  chmod(tree.Path("README").c_str(), 0444);
  EXPECT_EQ(fs.Open("README", 1, h), pc::doserr::kAccessDenied);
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
  // A create that went through the link would have made this file.
  EXPECT_FALSE(std::filesystem::exists(tree.Path("nowhere")));
}

TEST_F(DosView, ResolveGivesTheHostPath) {
  std::string host;
  EXPECT_EQ(fs.Resolve("longfi~1.tex", host), 0);
  EXPECT_EQ(host, tree.Path("LongFileName.text"));
  // The ".." is worked out within the DOS path, and the result carries the host's own spelling.
  EXPECT_EQ(fs.Resolve("\\sub\\..\\SUB", host), 0);
  EXPECT_EQ(host, tree.Path("SUB"));
  EXPECT_EQ(fs.Resolve("C:\\", host), 0);
  EXPECT_EQ(host, tree.root());
  // If the last part is missing the file is not found; if an earlier part is missing the path is
  // not found.
  EXPECT_EQ(fs.Resolve("NOPE.TXT", host), pc::doserr::kFileNotFound);
  EXPECT_EQ(fs.Resolve("NOPE\\X", host), pc::doserr::kPathNotFound);
}

TEST_F(DosView, DiskSizeComesFromTheHost) {
  std::optional<pc::DiskSpace> d = fs.Disk();
  // Stops the test if there is no value, since d is dereferenced below.
  ASSERT_TRUE(d);
  struct statvfs v {};
  ASSERT_EQ(statvfs(tree.root().c_str(), &v), 0);
  // The block count is in units of f_frsize, not f_bsize. Free space is only bounded by the total,
  // since it can change between the two calls.
  EXPECT_EQ(d->total, uint64_t(v.f_blocks) * v.f_frsize);
  EXPECT_LE(d->free, d->total);
}

}  // namespace
