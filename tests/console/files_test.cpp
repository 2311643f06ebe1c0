// Numbered files, text lines, the directory search, the current directory, the command tail.
#include "console/files.h"
#include "console/keys.h"

#include <gtest/gtest.h>

#include "console/channel.h"
#include "console/machine_access.h"
#include "console/runner.h"
#include "support/dos_tree.h"
#include "support/test_support.h"

namespace {

// A console whose drive C: is a fresh temporary tree.
struct FilesRig {
  explicit FilesRig(std::map<std::string, std::string> env = {}) : rig("", WithDrive(env)) {}
  std::map<std::string, std::string> WithDrive(std::map<std::string, std::string> env) {
    env["PC_DRIVE_C"] = tree.root();
    return env;
  }
  Console& c() { return rig.c(); }
  DosTree tree;
  Rig rig;
};

TEST(ConLineInputFile, LineEnds) {
  struct Case { std::string bytes; std::vector<std::string> lines; } cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},                     // a line feed alone ends a line too
      {"a\rb\r", {"a", "b"}},
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},     // mixed, and a last line without an end
      {"a\n\rb", {"a", "", "b"}},
      {"\r\n\r\n", {"", ""}},
      {"a\r\n\x1A", {"a"}},                       // 1Ah at the end
      {"a\x1A" "b\r\n", {"a"}},                   // 1Ah in the middle ends the text
      {"\x1A" "abc", {}},
      {"abc", {"abc"}},
      {"", {}},
      {std::string(65535, 'x') + "\r\ny", {std::string(65535, 'x'), "y"}},  // CR LF across a read
      // Around 61440 bytes (the transfer buffer's size): the CR its last byte, the LF the next
      // one's first; a CR alone at the end; a 1Ah just after it; a line over several reads.
      {"a\r\n" + std::string(61436, 'x') + "\r\ny", {"a", std::string(61436, 'x'), "y"}},
      {"a\r\n" + std::string(61436, 'x') + "\ry", {"a", std::string(61436, 'x'), "y"}},
      {"a\r\n" + std::string(61435, 'x') + "\r\ny", {"a", std::string(61435, 'x'), "y"}},
      {"a\r\n" + std::string(61437, 'x') + "\x1A" "y", {"a", std::string(61437, 'x')}},
      {"a\n" + std::string(130000, 'x') + "\nb\r", {"a", std::string(130000, 'x'), "b"}},
      // The same around the end of the read ahead.
      {"a\r\n" + std::string(kFileReadAhead - 4, 'x') + "\r\ny", {"a", std::string(kFileReadAhead - 4, 'x'), "y"}},
      {"a\r\n" + std::string(kFileReadAhead - 4, 'x') + "\ry", {"a", std::string(kFileReadAhead - 4, 'x'), "y"}},
      {"a\r\n" + std::string(kFileReadAhead - 5, 'x') + "\r\ny", {"a", std::string(kFileReadAhead - 5, 'x'), "y"}},
      {"a\r\n" + std::string(kFileReadAhead - 3, 'x') + "\x1A" "y", {"a", std::string(kFileReadAhead - 3, 'x')}},
      {"a\n" + std::string(3 * kFileReadAhead, 'x') + "\nb\r", {"a", std::string(3 * kFileReadAhead, 'x'), "b"}},
  };
  for (const auto& k : cases) {
    FilesRig r;
    r.tree.File("T.TXT", k.bytes);
    Console& c = r.c();
    ConOpen(c, "T.TXT", "I", 1);
    std::vector<std::string> got;
    // The line as a string and as a view of the file's buffer, by turns.
    while (ConEof(c, 1) == 0 && got.size() < 10)
      got.push_back(got.size() % 2 ? std::string(ConLineInputFileView(c, 1)) : ConLineInputFile(c, 1));
    EXPECT_EQ(got, k.lines) << testing::PrintToString(k.bytes.substr(0, 20));
    EXPECT_EQ(ConEof(c, 1), -1);
    EXPECT_EQ(ErrorOf([&] { ConLineInputFile(c, 1); }), err::kInputPastEnd);
    ConClose(c, 1);
  }
}

// With a limit, a long line comes in pieces; the line end right after a full piece goes with it.
TEST(ConLineInputFile, PiecesOfALimitedLength) {
  const std::string long_line(0xF000 + 10, 'y');  // runs across the read-ahead buffer
  struct Case { std::string bytes; size_t limit; std::vector<std::string> pieces; } cases[] = {
      {"abcdefghij\r\nxy\nabcd\r\n", 4, {"abcd", "efgh", "ij", "xy", "abcd"}},
      {"abcd\r\n\r\nef", 4, {"abcd", "", "ef"}},
      {"abcd\rx", 4, {"abcd", "x"}},
      {"abcdefgh", 4, {"abcd", "efgh"}},
      {"abc\x1A" "def", 2, {"ab", "c"}},
      {"ab\ncd", 0, {"a", "b", "c", "d"}},  // a limit of 0 counts as 1
      {"ab\ncd", std::string::npos, {"ab", "cd"}},
      {long_line + "\nz", 0xF000, {std::string(0xF000, 'y'), std::string(10, 'y'), "z"}},
  };
  for (const auto& k : cases) {
    FilesRig r;
    r.tree.File("T.TXT", k.bytes);
    Console& c = r.c();
    ConOpen(c, "T.TXT", "I", 1);
    std::vector<std::string> got;
    while (ConEof(c, 1) == 0 && got.size() < 10)
      got.push_back(got.size() % 2 ? std::string(ConLineInputFileView(c, 1, k.limit)) : ConLineInputFile(c, 1, k.limit));
    EXPECT_EQ(got, k.pieces) << testing::PrintToString(k.bytes.substr(0, 20)) << " limit " << k.limit;
    ConClose(c, 1);
  }
}

TEST(ConOpen, Errors) {
  FilesRig r;
  Console& c = r.c();
  r.tree.File("IN.TXT", "x\r\n");
  EXPECT_EQ(ErrorOf([&] { ConOpen(c, "NOPE.TXT", "I", 1); }), err::kFileNotFound);
  EXPECT_EQ(ErrorOf([&] { ConOpen(c, "NODIR\\X.TXT", "I", 1); }), err::kPathNotFound);
  EXPECT_EQ(ErrorOf([&] { ConOpen(c, "NODIR\\X.TXT", "O", 1); }), err::kPathNotFound);
  EXPECT_EQ(ErrorOf([&] { ConOpen(c, "A:X.TXT", "I", 1); }), err::kPathNotFound);
  EXPECT_EQ(ErrorOf([&] { ConOpen(c, "IN.TXT", "X", 1); }), err::kBadFileMode);
  EXPECT_EQ(ErrorOf([&] { ConOpen(c, "IN.TXT", "", 1); }), err::kBadFileMode);
  EXPECT_EQ(ErrorOf([&] { ConOpen(c, "IN.TXT", "I", 0); }), err::kBadFileNumber);
  EXPECT_EQ(ErrorOf([&] { ConOpen(c, "IN.TXT", "I", 256); }), err::kBadFileNumber);
  EXPECT_EQ(ErrorOf([&] { ConOpen(c, "*.TXT", "I", 1); }), 64);  // bad file name
  EXPECT_EQ(ErrorOf([&] { ConEof(c, 3); }), err::kBadFileNumber);
  EXPECT_EQ(ErrorOf([&] { ConLineInputFile(c, 3); }), err::kBadFileNumber);
  EXPECT_EQ(ErrorOf([&] { ConClose(c, 3); }), err::kBadFileNumber);
  ConOpen(c, "in.txt", "i", 1);
  EXPECT_EQ(ErrorOf([&] { ConOpen(c, "IN.TXT", "I", 1); }), 55);  // already open
  EXPECT_EQ(ErrorOf([&] { ConFileChannel(c, 1); }), err::kBadFileMode);
  ConOpen(c, "OUT.TXT", "O", 2);
  EXPECT_EQ(ErrorOf([&] { ConEof(c, 2); }), err::kBadFileMode);
  EXPECT_EQ(ErrorOf([&] { ConLineInputFile(c, 2); }), err::kBadFileMode);
  EXPECT_EQ(ConLineInputFile(c, 1), "x");
  EXPECT_EQ(ErrorOf([&] { ConLineInputFile(c, 1); }), err::kInputPastEnd);
  ConClose(c);
  EXPECT_EQ(ErrorOf([&] { ConEof(c, 1); }), err::kBadFileNumber);
  EXPECT_EQ(ErrorOf([&] { ConFileChannel(c, 2); }), err::kBadFileNumber);
}

TEST(ConOpen, OutputReplacesAndAppendAppends) {
  FilesRig r;
  Console& c = r.c();
  r.tree.File("RESERVED.FND", "old contents");
  ConOpen(c, "RESERVED.FND", "O", 2);
  PrintChannel& f = ConFileChannel(c, 2);
  ConPrintItem(c, f, "TEST.BAS");
  ConPrintEnd(c, f);
  ConPrintEnd(c, f);
  EXPECT_EQ(r.tree.Read("RESERVED.FND"), "");  // small writes are gathered...
  ConKeyWaiting(c);                               // ...and written when the program waits
  EXPECT_EQ(r.tree.Read("RESERVED.FND"), "TEST.BAS\r\n\r\n");
  ConClose(c, 2);
  ConOpen(c, "reserved.fnd", "A", 2);
  ConPrintNumber(c, ConFileChannel(c, 2), 42);
  ConClose(c);
  EXPECT_EQ(r.tree.Read("RESERVED.FND"), "TEST.BAS\r\n\r\n 42 ");
  ConOpen(c, "new.log", "A", 3);  // append makes a missing file
  ConClose(c, 3);
  EXPECT_TRUE(std::filesystem::exists(r.tree.Path("new.log")));
}

// Written bytes wait in the console, then in DOS; when the host refuses them at last, the
// file's close says so with a run-time error, and what the host took stays.
TEST(ConOpen, AWriteTheHostRefusesLaterIsReportedByTheClose) {
  FilesRig r;
  Console& c = r.c();
  ConOpen(c, "LIMITED.TXT", "O", 1);
  ConFileWrite(c, 1, "0123456789abcdef");
  WithFileSizeLimit(8, [&] { ConKeyWaiting(c); });  // the program waits: the host takes 8 bytes
  ConFileWrite(c, 1, "x");
  try {
    ConClose(c, 1);
    ADD_FAILURE() << "the close did not report the refused bytes";
  } catch (const ConError& e) {
    EXPECT_EQ(e.number(), err::kDeviceIoError);
  }
  EXPECT_EQ(r.tree.Read("LIMITED.TXT"), "01234567");
}

TEST(ConOpen, FilesAreClosedAtTheEndOfTheRun) {
  DosTree tree;
  Program p{"t", ProgramKind::Line, [](Console& c) {
              ConOpen(c, "OUT.TXT", "O", 1);
              ConPrintItem(c, ConFileChannel(c, 1), "kept");
              ConPrintEnd(c, ConFileChannel(c, 1));
            }};
  RunOptions o;
  o.env["PC_DRIVE_C"] = tree.root();
  EXPECT_EQ(RunInProcess(p, "", o).status, 0);
  EXPECT_EQ(tree.Read("OUT.TXT"), "kept\r\n");
}

TEST(ConDirFirst, SearchesAndSkipsTheDotEntries) {
  FilesRig r;
  Console& c = r.c();
  r.tree.File("B.BAS", "b");
  r.tree.File("A.BAS", "a");
  r.tree.File(".secret.bas", "s");
  r.tree.Dir("SUB/EMPTY");
  r.tree.File("SUB/X.TXT", "x");
  auto all = [&](const std::string& spec, int mask) {
    std::string out;
    for (std::string n = ConDirFirst(c, spec, mask); !n.empty(); n = ConDirNext(c)) out += n + " ";
    return out;
  };
  EXPECT_EQ(all("*.BAS", 0), "A.BAS B.BAS ");
  EXPECT_EQ(all("C:", 0), "A.BAS B.BAS ");               // a drive alone searches *.* there
  EXPECT_EQ(all("*.*", 0x10), "A.BAS B.BAS SUB ");
  EXPECT_EQ(all("*.*", 0x16), "A.BAS B.BAS SECRET~1.BAS SUB ");
  EXPECT_EQ(all("*.*", 0xFF), "");                        // with 08h only the volume label
  EXPECT_EQ(all("SUB\\", 0x10), "EMPTY X.TXT ");          // "." and ".." are passed over
  EXPECT_EQ(all("sub/empty/", 0x10), "");                 // only "." and "..": nothing
  EXPECT_EQ(all("*.*", 0x08), "");                        // the volume label alone: none
  EXPECT_EQ(all("*.XYZ", 0), "");
  EXPECT_EQ(ErrorOf([&] { ConDirFirst(c, "NOPE\\*.*", 0); }), err::kPathNotFound);
  EXPECT_EQ(ErrorOf([&] { ConDirFirst(c, "A:*.*", 0); }), err::kPathNotFound);
  EXPECT_EQ(ConDirNext(c), "");
}

TEST(ConDirFirst, TheEntryCanBeReadFromItsDta) {
  FilesRig r;
  Console& c = r.c();
  r.tree.File("DATA.BIN", std::string(70000, 'd'));
  r.tree.Stamp("DATA.BIN", 1999, 12, 31, 23, 59, 58);
  r.tree.File("DATA2.BIN", "d");
  ASSERT_EQ(ConDirFirst(c, "*.BIN", 0), "DATA.BIN");
  ConRegSet(c, reg::kAX, 0x2F00);
  ConInterrupt(c, 0x21);
  ConDefSeg(c, ConRegGet(c, reg::kES));
  const int dta = ConRegGet(c, reg::kBX);
  EXPECT_EQ(ConPeek(c, dta + 21), 0x20);
  EXPECT_EQ(ConPeekWord(c, dta + 22), 23 << 11 | 59 << 5 | 29);
  EXPECT_EQ(ConPeekWord(c, dta + 24), 19 << 9 | 12 << 5 | 31);
  EXPECT_EQ(ConPeekLong(c, dta + 26), 70000u);
  EXPECT_EQ(ConPeekText(c, dta + 30, 9), std::string("DATA.BIN\0", 9));
  // The search makes its DTA current again before every call, whatever the program set.
  ConRegSet(c, reg::kAX, 0x1A00);
  ConRegSet(c, reg::kDS, 0x6000);
  ConRegSet(c, reg::kDX, 0);
  ConInterrupt(c, 0x21);
  EXPECT_EQ(ConDirNext(c), "DATA2.BIN");
  EXPECT_EQ(ConDirNext(c), "");
}

TEST(ConCurDir, DriveColonBackslashAndThePath) {
  FilesRig r;
  Console& c = r.c();
  EXPECT_EQ(ConCurDir(c, ""), "C:\\");
  r.tree.Dir("SRC/Long Name");
  ConChDir(c, "src");
  EXPECT_EQ(ConCurDir(c), "C:\\SRC");
  EXPECT_EQ(ConCurDir(c, "c"), "C:\\SRC");
  ConChDir(c, "long name");
  EXPECT_EQ(ConCurDir(c), "C:\\SRC\\LONGNA~1");
  ConChDir(c, "..\\..\\..");
  EXPECT_EQ(ConCurDir(c), "C:\\");
  EXPECT_EQ(ErrorOf([&] { ConChDir(c, "NOPE"); }), err::kPathNotFound);
  EXPECT_EQ(ErrorOf([&] { ConChDir(c, "A:\\"); }), err::kPathNotFound);
  EXPECT_EQ(ErrorOf([&] { ConCurDir(c, "A"); }), err::kPathNotFound);

  std::string deep = "C:";
  std::string rel;
  for (int i = 0; i < 10; ++i) {
    rel += (i ? "/" : "") + std::string("SUBDIR") + char('0' + i);
    deep += "\\SUBDIR" + std::string(1, char('0' + i));
  }
  r.tree.Dir(rel);
  ConChDir(c, deep);
  EXPECT_EQ(ConCurDir(c), deep);  // longer than DOS's 63 characters, and not cut
}

TEST(ConCommandTail, TheTextAfterTheName) {
  Rig rig;
  rig.m().SetCommandTail("   *.BAS");
  EXPECT_EQ(ConCommandTail(rig.c()), "*.BAS");
  rig.m().SetCommandTail("");
  EXPECT_EQ(ConCommandTail(rig.c()), "");

  std::string seen;
  Program p{"t", ProgramKind::Line, [&](Console& c) { seen = ConCommandTail(c); }};
  RunOptions o;
  o.args = {"C:\\SRC\\*.BAS", "/W"};
  EXPECT_EQ(RunInProcess(p, "", o).status, 0);
  EXPECT_EQ(seen, "C:\\SRC\\*.BAS /W");
}

TEST(ConCommandTail, ALineLongerThanDosPassesEndsTheProgramAtStart) {
  bool ran = false;
  Program p{"dirlist1", ProgramKind::Line, [&](Console&) { ran = true; }};
  RunOptions o;
  o.args = {std::string(126, 'x')};
  EXPECT_EQ(RunInProcess(p, "", o).status, 0);
  EXPECT_TRUE(ran);
  ran = false;
  o.args = {std::string(100, 'x'), std::string(26, 'y')};  // 127 with the blank between
  RunResult result = RunInProcess(p, "", o);
  EXPECT_EQ(result.status, kStatusBadStart);
  EXPECT_FALSE(ran);
  EXPECT_NE(result.err.find("127 characters"), std::string::npos) << result.err;
}

TEST(ConTextAddress, AServiceReadsTheTextThere) {
  FilesRig r;
  Console& c = r.c();
  r.tree.Dir("SUB");
  std::string path = std::string("SUB") + '\0';
  ConAddress a = ConTextAddress(c, path);
  EXPECT_EQ(a.segment, pc::seg::kStrings);
  ConDefSeg(c, a.segment);
  EXPECT_EQ(ConPeekText(c, a.offset, 4), path);
  ConRegSet(c, reg::kAX, 0x3B00);
  ConRegSet(c, reg::kDS, a.segment);
  ConRegSet(c, reg::kDX, a.offset);
  ConInterrupt(c, 0x21);
  EXPECT_EQ(ConRegGet(c, reg::kFlags) & pc::kCarryFlag, 0);
  EXPECT_EQ(ConCurDir(c), "C:\\SUB");
  ConAddress b = ConTextAddress(c, "other");
  EXPECT_NE(b.offset, a.offset);  // a second text does not overwrite the first
  EXPECT_EQ(ConPeekText(c, a.offset, 4), path);

  // A NUL follows every placed text, so an ASCIIZ reader stops at its end even where the
  // space, begun again, still holds older texts.
  ConChDir(c, "\\");
  ConTextAddress(c, std::string(0xF000, 'x'));
  EXPECT_EQ(ConTextAddress(c, std::string(0xF000, 'x')).offset, 0);
  ConAddress d = ConTextAddress(c, "SUB");
  ASSERT_EQ(ConPeek(c, d.offset + 5), 'x');
  ConRegSet(c, reg::kAX, 0x3B00);
  ConRegSet(c, reg::kDX, d.offset);
  ConInterrupt(c, 0x21);
  EXPECT_EQ(ConCurDir(c), "C:\\SUB");
}

TEST(ConFreeMemory, PlausibleAndStable) {
  Rig rig;
  long free = ConFreeMemory(rig.c());
  EXPECT_GT(free, 64 * 1024);
  EXPECT_LT(free, 640 * 1024);
  EXPECT_EQ(ConFreeMemory(rig.c()), free);
}

}  // namespace
