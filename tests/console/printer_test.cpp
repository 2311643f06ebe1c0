// The printer channel: bytes to INT 17h, CR LF line ends, its own column, errors by status bit.
#include <gtest/gtest.h>

#include "console/channel.h"
#include "console/files.h"
#include "console/runner.h"
#include "console/screen.h"
#include "platform/print/printer.h"
#include "support/dos_tree.h"
#include "support/test_support.h"
#include "toolkit/dos.h"

namespace {

TEST(PrinterChannel, AFileTargetReceivesCrLfLineEnds) {
  DosTree tree;
  {
    // The inner block ends the console before the file is read, so the check sees what is left
    // after the close.
    Rig rig("", {{"PC_LPT1", tree.Path("lpt1.txt")}});
    Console& c = rig.c();
    PrintChannel& lp = ConPrinterChannel(c);
    ConPrintItem(c, lp, "FOUND \"LOCK\" AT LINE");
    // A number prints with a blank before and after it, so 12 gives " 12 " and a blank stands
    // before the CR LF.
    ConPrintNumber(c, lp, 12);
    ConPrintEnd(c, lp);
    // A line feed inside an item goes out as it is; only the end of a print adds CR LF, which
    // gives "\n\r\n" at the end of the file.
    ConPrintItem(c, lp, "\n");
    ConPrintEnd(c, lp);
  }
  EXPECT_EQ(tree.Read("lpt1.txt"), "FOUND \"LOCK\" AT LINE 12 \r\n\n\r\n");
}

TEST(PrinterChannel, ACommandTargetGetsTheBytesAndItsFailureIsReported) {
  DosTree tree;
  Program p{"printing", ProgramKind::Screen, [](Console& c) {
              PrintChannel& lp = ConPrinterChannel(c);
              ConPrintItem(c, lp, "page one");
              ConPrintEnd(c, lp);
            }};
  RunResult ok = RunInProcess(p, "", {{{"PC_LPT1", "|cat > '" + tree.Path("out.txt") + "'"}}, {}});
  EXPECT_EQ(ok.status, 0);
  EXPECT_EQ(ok.err, "");
  EXPECT_EQ(tree.Read("out.txt"), "page one\r\n");
  // cat takes all the bytes before the shell exits with 3, so no write fails: the exit status
  // alone turns the finished run into status 1.
  RunResult bad = RunInProcess(p, "", {{{"PC_LPT1", "|cat > /dev/null; exit 3"}}, {}});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err, "printing: the printer command exited with status 3\n");
}

TEST(PrinterChannel, UnsetIsATimeOutAndError24) {
  Rig rig;
  Console& c = rig.c();
  EXPECT_EQ(PrinterReady(c, 0), 0);
  pc::Regs r;
  // AH = 02h asks INT 17h for the printer's status and sends no byte.
  r.ax = 0x0200;
  rig.m().Interrupt(0x17, r);
  EXPECT_EQ(r.ah(), pc::lpt::kTimeOut);
  EXPECT_EQ(ErrorOf([&] { ConPrintItem(c, ConPrinterChannel(c), "X"); }), err::kDeviceTimeout);
  EXPECT_EQ(ErrorOf([&] { ConPrintEnd(c, ConPrinterChannel(c)); }), err::kDeviceTimeout);
}

TEST(PrinterChannel, ATargetThatCannotBeWrittenIsError57) {
  DosTree tree;
  // The folder is missing, so the file cannot be made. A target that is set but fails gives
  // another error than no target at all.
  Rig rig("", {{"PC_LPT1", tree.Path("missing/lpt1.txt")}});
  Console& c = rig.c();
  EXPECT_EQ(PrinterReady(c, 0), 0);
  EXPECT_EQ(ErrorOf([&] { ConPrintItem(c, ConPrinterChannel(c), "X"); }), err::kDeviceIoError);
}

TEST(PrinterChannel, StatusBitsGiveTheirErrors) {
  // When several bits are set, 20h wins over 08h and 08h over 01h: 29h holds all three and gives
  // 27, 09h gives 57. 80h and 10h alone are no error.
  struct Case { uint8_t status; int error; } cases[] = {
      {0x90, 0}, {0x10, 0}, {0x01, 24}, {0x08, 57}, {0x20, 27}, {0x29, 27}, {0x09, 57}, {0x21, 27}, {0x88, 57},
  };
  for (const auto& k : cases) EXPECT_EQ(PrinterStatusError(k.status), k.error) << int(k.status);
}

TEST(PrinterChannel, ATabFollowsThePrintersOwnColumn) {
  DosTree tree;
  {
    Rig rig("", {{"PC_LPT1", tree.Path("lpt1.txt")}});
    Console& c = rig.c();
    PrintChannel& lp = ConPrinterChannel(c);
    ConPrint(c, "The screen is at column 21");  // the screen's column is not the printer's
    ConPrintItem(c, lp, "AB");
    // "AB" leaves the column at 3, so seven blanks bring "X" to column 10.
    ConPrintTab(c, lp, 10);
    ConPrintItem(c, lp, "X");
    ConPrintTab(c, lp, 5);  // already past column 5: a new line first
    ConPrintItem(c, lp, "Y");
    // "Y" leaves the column at 6, already past 3, so this tab too starts a new line and then
    // writes two blanks.
    ConPrintTab(c, lp, 83);  // taken modulo the 80-column line: column 3
    ConPrintItem(c, lp, "Z");
    ConPrintEnd(c, lp);
  }
  EXPECT_EQ(tree.Read("lpt1.txt"), "AB       X\r\n    Y\r\n  Z\r\n");
}

TEST(PrinterChannel, AFailedWriteLeavesTheColumnAsTheDeviceHasIt) {
  DosTree tree;
  Rig rig("", {{"PC_LPT1", tree.Path("later/lpt1.txt")}});
  Console& c = rig.c();
  PrintChannel& lp = ConPrinterChannel(c);
  // None of the 29 blanks reached the device, so the column must stay 1; had it moved to 30, the
  // second tab would write no blanks.
  EXPECT_EQ(ErrorOf([&] { ConPrintTab(c, lp, 30); }), err::kDeviceIoError);
  EXPECT_EQ(lp.Column(), 1);
  tree.Dir("later");
  ConPrintTab(c, lp, 30);
  ConPrintItem(c, lp, "TEST.BAS");
  // 29 blanks and 8 characters make 37, so the next column is 38.
  EXPECT_EQ(lp.Column(), 38);
  // The console is still open here: the bytes reach the file without a close, and the failed tab
  // left no blanks behind.
  EXPECT_EQ(tree.Read("later/lpt1.txt"), std::string(29, ' ') + "TEST.BAS");
}

}  // namespace
