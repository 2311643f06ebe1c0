// INT 21h on the substitute PC: the DTA in memory, searches, directories, files, disk geometry.
#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include "platform/dos/dos.h"
#include "support/dos_tree.h"
#include "platform/machine.h"

namespace {

// Drives INT 21h the way a program in the machine would: texts and buffers go into emulated
// memory, function numbers and pointers into registers, and the answers are read back from both.
// The fixture builds a temporary host tree, mounts it as drive C: of a new machine for each test,
// and the helpers pass a register set in and hand the changed one back. Searches carry state from
// call to call through the DTA, so a FindNext depends on the FindFirst before it. The last two
// tests need no machine and check the kept searches and the disk geometry directly.
constexpr uint16_t kBuf = 0x5000;  // a free segment for the tests' texts and DTA

class Dos : public ::testing::Test {
 protected:
  // BIG.BIN is stamped after it is written, because writing sets the host's modification time. Its
  // 70000 bytes need more than sixteen bits, which tests the high word of the size.
  void SetUp() override {
    tree.File("BIG.BIN", std::string(70000, 'x'));
    tree.File("A.TXT", "a");
    tree.Dir("SUB");
    tree.Stamp("BIG.BIN", 2023, 11, 28, 17, 42, 30);
    pc::Settings s;
    s.drive_c = tree.root();
    m = std::make_unique<pc::Machine>(s, pc::MakeVirtualClock());
  }
  // The registers come by value, so the caller's set changes only if it assigns the result. AX is
  // overwritten with the function number and the others go in as given.
  pc::Regs Call(uint16_t ax, pc::Regs r = {}) {
    r.ax = ax;
    m->Interrupt(0x21, r);
    return r;
  }
  // Puts an ASCIIZ text at kBuf:0100 and points DS:DX at it.
  pc::Regs Text(const std::string& s) {
    // The zero is appended to the string itself, so it counts in the length and is written to
    // memory as the terminator.
    m->memory().SetBytes(kBuf, 0x100, s + '\0');
    pc::Regs r;
    r.ds = kBuf;
    r.dx = 0x100;
    return r;
  }
  // Stops at the first zero byte, so remains of a longer name behind it do not show.
  std::string Asciiz(uint16_t segment, uint16_t offset) {
    std::string s;
    while (uint8_t b = m->memory().Byte(segment, offset++)) s += char(b);
    return s;
  }
  // The tree stands before the machine so that it is destroyed after it, and drive C: exists as
  // long as the machine does.
  DosTree tree;
  std::unique_ptr<pc::Machine> m;
};

TEST_F(Dos, SetAndGetTheDta) {
  pc::Regs r = Call(0x2F00);
  EXPECT_EQ(r.es, pc::seg::kConsoleDta);  // the console layer's DTA from the start
  r.ds = kBuf;
  r.dx = 0x0080;
  // Function 1Ah takes the DTA address in DS:DX, while 2Fh gives it back in ES:BX.
  Call(0x1A00, r);
  r = Call(0x2F00);
  EXPECT_EQ(r.es, kBuf);
  EXPECT_EQ(r.bx, 0x0080);
}

TEST_F(Dos, FindFirstFillsTheDtaByteForByte) {
  pc::Regs r;
  r.ds = kBuf;
  // The DTA starts at offset 0 and the search text at 0100h, so the 43 bytes of a result cannot
  // run into the text.
  r.dx = 0;
  Call(0x1A00, r);
  r = Text("big.bin");
  r.cx = 0;
  r = Call(0x4E00, r);
  ASSERT_FALSE(r.carry());
  const pc::Memory& mem = m->memory();
  EXPECT_EQ(mem.Byte(kBuf, 21), 0x20);                                       // attribute
  // Seconds are kept in steps of two, so 30 is stored as 15.
  EXPECT_EQ(mem.Word(kBuf, 22), 17 << 11 | 42 << 5 | 15);                   // time
  EXPECT_EQ(mem.Word(kBuf, 24), (2023 - 1980) << 9 | 11 << 5 | 28);          // date
  EXPECT_EQ(mem.Dword(kBuf, 26), 70000u);                                    // size
  // The field is 13 bytes: eight, a dot, three and the final zero. The length is given outright
  // because the literal contains zeros, which would otherwise end it.
  EXPECT_EQ(mem.Bytes(kBuf, 30, 13), std::string("BIG.BIN\0\0\0\0\0\0", 13)); // ASCIIZ name
}

TEST_F(Dos, FindNextGoesOnToTheEnd) {
  pc::Regs r = Text("*.*");
  // Attribute 10h lets directories in, so SUB joins the files.
  r.cx = 0x10;
  r = Call(0x4E00, r);
  ASSERT_FALSE(r.carry());
  std::vector<std::string> names{Asciiz(pc::seg::kConsoleDta, 30)};
  for (;;) {
    // No registers are carried over: FindNext goes on from what the first search left behind.
    r = Call(0x4F00);
    if (r.carry()) break;
    names.push_back(Asciiz(pc::seg::kConsoleDta, 30));
  }
  EXPECT_EQ(r.ax, pc::doserr::kNoMoreFiles);
  EXPECT_EQ(names, (std::vector<std::string>{"A.TXT", "BIG.BIN", "SUB"}));
  EXPECT_EQ(m->memory().Byte(pc::seg::kConsoleDta, 21), 0x10);  // the last entry found stays
}

TEST_F(Dos, FindFirstErrors) {
  pc::Regs r = Text("*.XYZ");
  // The assignment inside the check keeps the returned registers, so that AX can be tested next.
  EXPECT_TRUE((r = Call(0x4E00, r)).carry());
  EXPECT_EQ(r.ax, pc::doserr::kFileNotFound);
  // A missing directory is a different error from a directory in which nothing matches.
  r = Text("NOPE\\*.*");
  EXPECT_TRUE((r = Call(0x4E00, r)).carry());
  EXPECT_EQ(r.ax, pc::doserr::kPathNotFound);
  r = Call(0x4F00);  // the console DTA holds no search yet
  EXPECT_TRUE(r.carry());
  EXPECT_EQ(r.ax, pc::doserr::kNoMoreFiles);
}

TEST_F(Dos, DriveDirectoryAndVersion) {
  EXPECT_EQ(Call(0x1900).al(), 2);  // C:
  pc::Regs r = Call(0x3000);
  // AL is the major version and AH the minor one, so this is 5.0.
  EXPECT_EQ(r.al(), 5);
  EXPECT_EQ(r.ah(), 0);

  r = Text("SUB");
  EXPECT_FALSE(Call(0x3B00, r).carry());
  r.ds = kBuf;
  r.si = 0x200;
  // Here 0 means the current drive and 1 means A:, whereas function 19h counts A: as 0.
  r.dx = 0;
  EXPECT_FALSE((r = Call(0x4700, r)).carry());
  EXPECT_EQ(Asciiz(kBuf, 0x200), "SUB");
  r = Text("\\NOPE");
  EXPECT_TRUE((r = Call(0x3B00, r)).carry());
  EXPECT_EQ(r.ax, pc::doserr::kPathNotFound);
  r.ds = kBuf;
  r.si = 0x200;
  r.dx = 1;  // A:
  EXPECT_TRUE((r = Call(0x4700, r)).carry());
  EXPECT_EQ(r.ax, pc::doserr::kInvalidDrive);
}

TEST_F(Dos, DiskFreeSpaceCarriesTheHostSize) {
  pc::Regs r;
  r.dx = 0;
  r = Call(0x3600, r);
  // The host is asked independently, so the registers are checked against a figure the machine did
  // not supply.
  struct statvfs v {};
  ASSERT_EQ(statvfs(tree.root().c_str(), &v), 0);
  const uint64_t total = uint64_t(v.f_blocks) * v.f_frsize;
  const uint64_t cluster = uint64_t(r.ax) * r.cx;
  EXPECT_EQ(r.cx, 512);
  // DX is the total rounded down to whole clusters, so one cluster more must pass the true size.
  EXPECT_LE(uint64_t(r.dx) * cluster, total);
  EXPECT_GT(uint64_t(r.dx) * cluster + cluster, total);  // within one cluster of the true size
  EXPECT_LE(r.bx, r.dx);
  r.dx = 1;
  EXPECT_EQ(Call(0x3600, r).ax, 0xFFFF);  // no drive A:
}

TEST_F(Dos, FileServicesThroughHandles) {
  pc::Regs r = Text("NEW.TXT");
  r = Call(0x3C00, r);
  ASSERT_FALSE(r.carry());
  const uint16_t h = r.ax;
  m->memory().SetBytes(kBuf, 0x300, "hello");
  r.bx = h;
  r.cx = 5;
  r.ds = kBuf;
  r.dx = 0x300;
  r = Call(0x4000, r);
  EXPECT_EQ(r.ax, 5);
  // The handle is loaded into BX again before each call, because the set now in use came back from
  // the call before.
  r.bx = h;
  r.cx = 0;
  r.dx = 1;
  r = Call(0x4200, r);  // to offset 1
  EXPECT_EQ(r.ax, 1);
  r.bx = h;
  // Ten bytes are asked for but four remain after offset 1; a short read is a success with a
  // smaller count.
  r.cx = 10;
  r.ds = kBuf;
  r.dx = 0x400;
  r = Call(0x3F00, r);
  EXPECT_EQ(r.ax, 4);
  EXPECT_EQ(m->memory().Bytes(kBuf, 0x400, 4), "ello");
  r.bx = h;
  EXPECT_FALSE(Call(0x3E00, r).carry());
  r.bx = h;
  EXPECT_TRUE(Call(0x3E00, r).carry());
  // The host file is read after the close, since small writes may be held back until then.
  EXPECT_EQ(tree.Read("NEW.TXT"), "hello");
  r = Text("NOPE.TXT");
  EXPECT_EQ(Call(0x3D00, r).ax, pc::doserr::kFileNotFound);
}

TEST_F(Dos, OtherFunctionsLeaveTheRegisters) {
  pc::Regs r;
  r.bx = 0x1234;
  r = Call(0x0100, r);
  EXPECT_EQ(r.ax, 0x0100);
  EXPECT_EQ(r.bx, 0x1234);
}

TEST(DosSearches, SearchesAreKeptByNumber) {
  DosTree tree;
  for (const char* f : {"ABC.TXT", "A.B", "AB", "ABC", "ABCD.TXT", "AXB.TXT"}) tree.File(f, "abc");
  pc::DosFs fs{tree.root(), "/"};
  pc::DosSearches searches;
  std::vector<pc::DosEntry> found;
  ASSERT_EQ(fs.Find("A*.*", 0, found), 0);
  uint32_t id = searches.Keep(found);
  // This must stop the test on null, because the next line looks into the entry.
  ASSERT_NE(searches.Entry(id, 1), nullptr);
  EXPECT_EQ(searches.Entry(id, 1)->name, "AB");
  // Asking for the entry past the last one ends the search, so entry 0 is gone as well afterwards.
  EXPECT_EQ(searches.Entry(id, found.size()), nullptr);
  EXPECT_EQ(searches.Entry(id, 0), nullptr);  // dropped at its end
  EXPECT_EQ(searches.Entry(12345, 0), nullptr);
}

TEST(DiskGeometry, TheSixteenBitFieldsCarryTheWholeDisk) {
  constexpr uint64_t kGiB = 1ull << 30, kTiB = 1ull << 40;
  // With 512-byte sectors, sixteen-bit counts reach 65535 * 65535 * 512 bytes, just under 2 TiB,
  // so the two largest sizes need larger sectors.
  for (uint64_t total : {uint64_t(20) << 20, 3 * kGiB, 500 * kGiB, 4 * kTiB, 60 * kTiB}) {
    pc::DiskGeometry g = pc::DiskGeometryOf({total, total / 3});
    const uint64_t cluster = uint64_t(g.sectors_per_cluster) * g.bytes_per_sector;
    const uint64_t shown = cluster * g.total_clusters;
    EXPECT_LE(shown, total) << total;
    EXPECT_GT(shown, total - cluster) << total;  // true to within one cluster
    EXPECT_NEAR(double(cluster * g.free_clusters), double(total / 3), double(cluster)) << total;
  }
}

}  // namespace
