// Print channels: the screen, and the printer and file channels over an in-memory sink.
#include "console/channel.h"

#include <gtest/gtest.h>

#include "console/screen.h"
#include "support/test_support.h"

namespace {

struct MemorySink : ChannelSink {
  std::string bytes;
  void Put(std::string_view b) override { bytes += b; }
};

// A sink whose device has failed, as the printer reports it.
struct FailingSink : ChannelSink {
  void Put(std::string_view) override { ConRaise(err::kDeviceTimeout); }
};

struct DeviceRig {
  Rig rig;
  MemorySink sink;
  Console& c() { return rig.c(); }
};

TEST(PrinterChannel, LinesEndWithCrLfAndTheColumnCountsFromThere) {
  DeviceRig r;
  PrinterChannel lpt(r.sink);
  ConPrintItem(r.c(), lpt, "ABC");
  EXPECT_EQ(lpt.Column(), 4);
  ConPrintNumber(r.c(), lpt, 5);
  ConPrintEnd(r.c(), lpt);
  EXPECT_EQ(lpt.Column(), 1);
  ConPrintItem(r.c(), lpt, "X");
  EXPECT_EQ(r.sink.bytes, "ABC 5 \r\nX");
}

TEST(PrinterChannel, TabRule) {
  struct Case {
    const char* before;
    int n;
    const char* expected;
  } cases[] = {
      {"HELLO", 10, "HELLO    |"},        // blanks until 9 characters stand on the line
      {"HELLO", 6, "HELLO|"},             // already 5 characters: nothing to add
      {"HELLO", 5, "HELLO\r\n    |"},     // more than n - 1 stand: the line ends first
      {"HELLO", 3, "HELLO\r\n  |"},
      {"", 1, "|"},
      {"AB", 85, "AB  |"},               // 85 is taken modulo the width: column 5
      {"AB", 0, "AB\r\n|"},              // out-of-range columns count as column 1
  };
  for (const Case& k : cases) {
    DeviceRig r;
    PrinterChannel lpt(r.sink);
    ConPrintItem(r.c(), lpt, k.before);
    ConPrintTab(r.c(), lpt, k.n);
    ConPrintItem(r.c(), lpt, "|");
    EXPECT_EQ(r.sink.bytes, k.expected) << k.before << " tab " << k.n;
  }
}

TEST(PrinterChannel, ItemsThatDoNotFitStartANewLineAndLongTextWraps) {
  DeviceRig r;
  PrinterChannel lpt(r.sink);
  ConPrintItem(r.c(), lpt, std::string(75, 'a'));
  ConPrintItem(r.c(), lpt, "0123456789");  // would pass column 80: a new line first
  EXPECT_EQ(r.sink.bytes, std::string(75, 'a') + "\r\n0123456789");
  EXPECT_EQ(lpt.Column(), 11);

  DeviceRig w;
  PrinterChannel wide(w.sink);
  ConPrintItem(w.c(), wide, "xy");
  ConPrintItem(w.c(), wide, std::string(85, 'b'));  // longer than a line: not moved, wrapped
  EXPECT_EQ(w.sink.bytes, "xy" + std::string(78, 'b') + "\r\n" + std::string(7, 'b'));
  EXPECT_EQ(wide.count(), 7);
}

TEST(PrinterChannel, ZonesOfFourteen) {
  DeviceRig r;
  PrinterChannel lpt(r.sink);
  ConPrintZone(r.c(), lpt);
  ConPrintItem(r.c(), lpt, "A");
  ConPrintZone(r.c(), lpt);
  EXPECT_EQ(r.sink.bytes, std::string(14, ' ') + "A" + std::string(13, ' '));
  ConPrintTab(r.c(), lpt, 57);
  ConPrintZone(r.c(), lpt);  // from column 57 no whole zone fits
  EXPECT_EQ(lpt.Column(), 1);
  EXPECT_EQ(r.sink.bytes.substr(r.sink.bytes.size() - 2), "\r\n");
}

TEST(PrinterChannel, ASinkFaultAbandonsTheStatement) {
  Rig rig;
  FailingSink sink;
  PrinterChannel lpt(sink);
  try {
    ConPrintItem(rig.c(), lpt, "x");
    ADD_FAILURE();
  } catch (const ConError& e) {
    EXPECT_EQ(e.number(), err::kDeviceTimeout);
  }
}

TEST(FileChannel, NoLineWidthButOwnColumnAndCrLf) {
  DeviceRig r;
  FileChannel f(r.sink);
  EXPECT_EQ(f.Width(), 0);
  ConPrintItem(r.c(), f, std::string(75, 'a'));
  ConPrintItem(r.c(), f, "0123456789");  // a file line is never broken
  EXPECT_EQ(f.Column(), 86);
  ConPrintTab(r.c(), f, 90);
  EXPECT_EQ(f.Column(), 90);
  ConPrintEnd(r.c(), f);
  ConPrintUsing(r.c(), f, "##\\", {12, 25});
  ConPrintItem(r.c(), f, "a\rbc");  // a carriage return in a text starts the count again
  EXPECT_EQ(f.Column(), 3);
  ConPrintZone(r.c(), f);
  EXPECT_EQ(f.Column(), 15);
  ConPrintEnd(r.c(), f);
  EXPECT_EQ(r.sink.bytes, std::string(75, 'a') + "0123456789" + std::string(4, ' ') + "\r\n12\\25\\a\rbc" +
                              std::string(12, ' ') + "\r\n");
}

TEST(PrintNumber, NumberTextAndOneBlank) {
  struct Case {
    Number n;
    const char* expected;
  } cases[] = {
      {5, " 5 "},          {-5, "-5 "},         {0.5f, " .5 "},  {int16_t(-32768), "-32768 "},
      {12345678, " 12345678 "},  // a long keeps every digit
      {12345678.0f, " 1.234568E+7 "}, {12345678.0, " 1.234568E+7 "}, {0.1, " .1 "},
  };
  for (const Case& k : cases) {
    DeviceRig r;
    FileChannel f(r.sink);
    ConPrintNumber(r.c(), f, k.n);
    EXPECT_EQ(r.sink.bytes, k.expected) << double(k.n.value);
  }
}

// A print line is the item and the line end, on a file and on the printer, after any column.
TEST(PrintLine, IsTheItemAndTheLineEnd) {
  const std::string texts[] = {"", "abc", std::string(90, 'x'), "a\rb", std::string(75, 'y')};
  for (const std::string& before : {std::string(), std::string(10, '.')}) {
    for (const std::string& text : texts) {
      for (bool printer : {false, true}) {
        DeviceRig a, b;
        PrinterChannel pa(a.sink), pb(b.sink);
        FileChannel fa(a.sink), fb(b.sink);
        PrintChannel& ca = printer ? static_cast<PrintChannel&>(pa) : fa;
        PrintChannel& cb = printer ? static_cast<PrintChannel&>(pb) : fb;
        ConPrintItem(a.c(), ca, before);
        ConPrintItem(b.c(), cb, before);
        ConPrintLine(a.c(), ca, text);
        ConPrintItem(b.c(), cb, text);
        ConPrintEnd(b.c(), cb);
        EXPECT_EQ(a.sink.bytes, b.sink.bytes) << text.size() << " " << printer;
        EXPECT_EQ(ca.Column(), cb.Column());
      }
    }
  }
}

// An integer prints as the Number made of it does, at the ends of the range of all its digits too.
TEST(PrintNumber, AnIntegerPrintsAsItsNumber) {
  const long long values[] = {0, 7, -7, 32767, -32768, 2147483647, -2147483648LL, 999'999'999'999'999'999LL,
                              -999'999'999'999'999'999LL, 1'000'000'000'000'000'000LL, -1'000'000'000'000'000'000LL,
                              9'223'372'036'854'775'807LL};
  for (long long v : values) {
    DeviceRig a, b;
    FileChannel fa(a.sink), fb(b.sink);
    ConPrintNumber(a.c(), fa, v);
    ConPrintNumber(b.c(), fb, Number(v));
    EXPECT_EQ(a.sink.bytes, b.sink.bytes) << v;
  }
  DeviceRig r;
  FileChannel f(r.sink);
  ConPrintNumber(r.c(), f, 18'446'744'073'709'551'615ull);
  ConPrintNumber(r.c(), f, short(-3));
  EXPECT_EQ(r.sink.bytes, " 1.844674E+19 -3 ");
}

TEST(ScreenChannel, PrintsThroughTheConsoleCursor) {
  Rig r;
  ScreenChannel s = ConScreenChannel(r.c());
  ConPrintUsing(r.c(), s, "##\\", {12, 25});
  ConPrintNumber(r.c(), s, 5);
  EXPECT_EQ(r.Row(1), "12\\25\\ 5");
  EXPECT_EQ(s.Column(), 10);
  ConPrintEnd(r.c(), s);
  EXPECT_EQ(ConCsrLin(r.c()), 2);
  ConLocate(r.c(), 2, 75);
  ConPrintItem(r.c(), s, "0123456789");  // does not fit: starts on the next line
  EXPECT_EQ(r.Row(3), "0123456789");
  ConPrintZone(r.c(), s);
  EXPECT_EQ(ConPos(r.c()), 15);
  ConPrintTab(r.c(), s, 30);
  EXPECT_EQ(ConPos(r.c()), 30);
  ConLocate(r.c(), 5, 75);
  s.Write("0123456789");  // written as it stands: wraps at column 80
  EXPECT_EQ(r.Row(5), std::string(74, ' ') + "012345");
  EXPECT_EQ(r.Row(6), "6789");
}

TEST(ScreenChannel, PrintUsingOnTheScreenAndMaskErrors) {
  Rig r;
  ConColor(r.c(), 14, 1);
  ConPrintUsing(r.c(), "#########.##", {int16_t(18754)});
  ConPrintUsing(r.c(), "\\    \\", {"COMMAND", "EXE"});
  EXPECT_EQ(r.Row(1), "    18754.00COMMANEXE");
  EXPECT_EQ(r.Attr(1, 1), 0x1E);
  try {
    ConPrintUsing(r.c(), "no field", {5});
    ADD_FAILURE();
  } catch (const ConError& e) {
    EXPECT_EQ(e.number(), err::kIllegalFunctionCall);
  }
}

}  // namespace
