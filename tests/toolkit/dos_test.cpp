// The toolkit's DOS wrappers: search with the DTA copy, drive, directory, disk sizes, printer.
#include "toolkit/dos.h"

#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include "console/files.h"
#include "support/dos_tree.h"
#include "support/test_support.h"

namespace {

// The name starts at byte 30 of the DTA and ends at the first NUL. Without a NUL the count is huge
// and substr stops at the end of the string.
std::string NameIn(const std::string& dta) { return dta.substr(30, dta.find('\0', 30) - 30); }

TEST(FindFirst, CopiesTheDtaAndReturnsDosCodes) {
  DosTree tree;
  tree.File("ONE.TXT", std::string(300, '1'));
  tree.File("TWO.TXT", "2");
  tree.Dir("SUB/DEEP");
  Rig rig("", {{"PC_DRIVE_C", tree.root()}});
  Console& c = rig.c();
  std::string dta(43, '\0');
  int result = -1;
  // The NUL is added as a character because a string built from a literal stops before the
  // literal's own terminator.
  FindFirst(c, std::string("*.TXT") + '\0', 0, dta, result);
  EXPECT_EQ(result, 0);
  ASSERT_EQ(dta.size(), 43u);
  EXPECT_EQ(NameIn(dta), "ONE.TXT");
  EXPECT_EQ(uint8_t(dta[21]), 0x20);
  // The size is stored low byte first: 300 is 2Ch + 01h * 256. The casts keep a byte of 80h or
  // more from turning negative.
  EXPECT_EQ(uint8_t(dta[26]) | uint8_t(dta[27]) << 8, 300);
  FindNext(c, dta, result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(NameIn(dta), "TWO.TXT");
  FindNext(c, dta, result);
  // 18 ends a search that had matches. A first search that matches nothing gives 2, and one in a
  // directory that does not exist gives 3.
  EXPECT_EQ(result, 18);

  // Unlike the console's search, the toolkit's returns "." and "..".
  FindFirst(c, std::string("SUB\\*.*") + '\0', 0x10, dta, result);
  EXPECT_EQ(NameIn(dta), ".");
  FindNext(c, dta, result);
  EXPECT_EQ(NameIn(dta), "..");
  FindNext(c, dta, result);
  EXPECT_EQ(NameIn(dta), "DEEP");

  FindFirst(c, std::string("*.XYZ") + '\0', 0, dta, result);
  EXPECT_EQ(result, 2);
  FindFirst(c, std::string("NOPE\\*.*") + '\0', 0, dta, result);
  EXPECT_EQ(result, 3);
}

TEST(GetCurrentDir, HoldsTheWholePath) {
  DosTree tree;
  std::string rel, dos;
  // Eleven names of 6 characters and ten separators make 76 characters, more than the 64-byte
  // buffer passed in, so GetCurrentDir has to lengthen the caller's string.
  for (int i = 0; i < 11; ++i) {
    rel += (i ? "/" : "") + std::string("LEVEL") + char('A' + i);
    dos += (i ? "\\" : "") + std::string("LEVEL") + char('A' + i);
  }
  tree.Dir(rel);
  Rig rig("", {{"PC_DRIVE_C", tree.root()}});
  Console& c = rig.c();
  std::string buffer(64, '\0');
  GetCurrentDir(c, buffer);
  EXPECT_EQ(buffer[0], '\0');  // the root: an empty path
  ConChDir(c, "\\" + dos);
  GetCurrentDir(c, buffer);
  ASSERT_GT(dos.size(), 63u);
  EXPECT_EQ(buffer.substr(0, buffer.find('\0')), dos);
  // Drives count from A: = 0 here, while DiskTotalBytes below takes 3 for C: and 0 for the current
  // drive.
  EXPECT_EQ(GetDrive(c), 2);
  // Many calls in a row: the string space wraps, the path is never cut.
  for (int i = 0; i < 600; ++i) {
    std::string b(64, '\0');
    GetCurrentDir(c, b);
    ASSERT_EQ(b.substr(0, b.find('\0')), dos) << "call " << i;
    ASSERT_EQ(ConCurDir(c, ""), "C:\\" + dos) << "call " << i;
  }
}

TEST(DiskBytes, SixtyFourBitsOfTheHostDisk) {
  DosTree tree;
  Rig rig("", {{"PC_DRIVE_C", tree.root()}});
  Console& c = rig.c();
  struct statvfs v {};
  ASSERT_EQ(statvfs(tree.root().c_str(), &v), 0);
  const int64_t total = int64_t(v.f_blocks) * int64_t(v.f_frsize);
  const int64_t shown = DiskTotalBytes(c, 0);
  EXPECT_LE(shown, total);
  // The toolkit's figure may fall short of the host's by rounding, but by less than a thousandth.
  EXPECT_GT(shown, total - total / 1000);  // a disk beyond 2 GB keeps its true size
  EXPECT_EQ(DiskTotalBytes(c, 3), shown);  // drive 3 is C:
  EXPECT_LE(DiskFreeBytes(c, 0), shown);
  EXPECT_GE(DiskFreeBytes(c, 0), 0);
}

TEST(PrinterReady, NotBusyAndSelected) {
  DosTree tree;
  Rig unset;
  EXPECT_EQ(PrinterReady(unset.c(), 0), 0);
  Rig file("", {{"PC_LPT1", tree.Path("lpt1.txt")}});
  EXPECT_EQ(PrinterReady(file.c(), 0), -1);
  // The test never creates no/dir, so a printer setting alone does not make the printer ready.
  Rig bad("", {{"PC_LPT1", tree.Path("no/dir/lpt1.txt")}});
  EXPECT_EQ(PrinterReady(bad.c(), 0), 0);
}

}  // namespace
