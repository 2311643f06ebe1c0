// LPT1 through INT 17h: no printer, a file target, a command target.
#include "platform/print/printer.h"

#include <gtest/gtest.h>

#include "platform/machine.h"
#include "support/dos_tree.h"
#include "support/test_support.h"

namespace {

// Calls INT 17h with the function in AH, the character in AL and the printer number in DX; the
// caller reads the status from AH. So 0x0200 asks for the status and 0x0041 prints 'A'.
pc::Regs Lpt(pc::Machine& m, uint16_t ax, uint16_t dx = 0) {
  pc::Regs r;
  r.ax = ax;
  r.dx = dx;
  m.Interrupt(0x17, r);
  return r;
}

TEST(Lpt1, UnsetIsTimeOut) {
  pc::Machine m(pc::Settings{}, pc::MakeVirtualClock());
  EXPECT_EQ(Lpt(m, 0x0200).ah(), pc::lpt::kTimeOut);
  EXPECT_EQ(Lpt(m, 0x0041).ah(), pc::lpt::kTimeOut);
}

TEST(Lpt1, AFileTargetGetsTheBytesAppended) {
  DosTree tree;
  tree.File("lpt.txt", "old\r\n");
  pc::Settings s;
  s.lpt1 = tree.Path("lpt.txt");
  {
    // The inner block destroys the machine, and with it its printer, before the file is read back.
    pc::Machine m(s, pc::MakeVirtualClock());
    EXPECT_EQ(Lpt(m, 0x0200).ah(), 0x90);
    // The cast keeps AH at 0, the print function; a negative char would otherwise sign-extend into
    // AH.
    for (char ch : std::string("AB\r\n")) EXPECT_EQ(Lpt(m, uint8_t(ch)).ah(), 0x90);
    EXPECT_EQ(Lpt(m, 0x0200, 1).ah(), pc::lpt::kTimeOut);  // only LPT1 is attached
  }
  EXPECT_EQ(tree.Read("lpt.txt"), "old\r\nAB\r\n");
}

TEST(Lpt1, ANewFileIsMadeOnlyAtTheFirstByte) {
  DosTree tree;
  pc::Printer p(tree.Path("out.prn"));
  EXPECT_EQ(p.Status(), pc::lpt::kReady);
  EXPECT_FALSE(std::filesystem::exists(tree.Path("out.prn")));
  EXPECT_EQ(p.Print('x'), pc::lpt::kReady);
  p.Close();
  EXPECT_EQ(tree.Read("out.prn"), "x");
}

TEST(Lpt1, ATargetThatCannotBeWrittenIsAnIoError) {
  DosTree tree;
  pc::Printer missing_dir(tree.Path("no/such/dir/lpt.txt"));
  EXPECT_EQ(missing_dir.Status(), pc::lpt::kIoError);
  EXPECT_EQ(missing_dir.Print('x'), pc::lpt::kIoError);
  pc::Printer a_dir(tree.root());
  // Here the path exists but is a directory, unlike the missing parent above.
  EXPECT_EQ(a_dir.Status(), pc::lpt::kIoError);
  EXPECT_EQ(a_dir.Print('x'), pc::lpt::kIoError);
  // Made ready, the same target takes the bytes.
  tree.Dir("no/such/dir");
  // The same object is asked again, so an earlier failure must not stick.
  EXPECT_EQ(missing_dir.Status(), pc::lpt::kReady);
  EXPECT_EQ(missing_dir.Print('x'), pc::lpt::kReady);
}

TEST(Lpt1, ACommandIsFedTheBytes) {
  DosTree tree;
  {
    // The leading '|' makes the rest a command instead of a file name.
    pc::Printer p("|cat > '" + tree.Path("cmd.out") + "'");
    EXPECT_EQ(p.Status(), pc::lpt::kReady);
    for (char ch : std::string("hi\r\n")) EXPECT_EQ(p.Print(uint8_t(ch)), pc::lpt::kReady);
  }  // closing waits for the command
  EXPECT_EQ(tree.Read("cmd.out"), "hi\r\n");
}

TEST(Lpt1, ACommandThatQuitsIsAnIoErrorNotASignal) {
  pc::Printer p("|exit 0", 5);
  uint8_t status = pc::lpt::kReady;
  // The pipe takes bytes until the command has gone; then the write fails with EPIPE.
  for (int i = 0; i < 200000 && status == pc::lpt::kReady; ++i) status = p.Print('x');
  // A loop that ran out with the status still ready fails here, and an unhandled SIGPIPE would
  // have ended the test process earlier.
  EXPECT_EQ(status, pc::lpt::kIoError);
}

}  // namespace
