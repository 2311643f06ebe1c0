// The scan of the source and the reports of its finds on the screen, the printer or the file.
#include <algorithm>
#include <charconv>
#include <string>

#include "console/channel.h"
#include "console/files.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/traps.h"
#include "lextrap/lextrap.h"

namespace {

constexpr int kFirstReportRow = 3;
constexpr int kReportRows = 4;   // the two lines of a report and the two below it
constexpr int kPageEndRow = 23;  // a report starting here would not fit: five a page

// The report's channel: the printer, the file "RESERVED.FND", or the batch checker's stdout.
PrintChannel& ReportChannel(Console& c, const LextrapState& s) {
  if (s.OutputMode == kToStdout) return *s.stdout_report;
  return s.OutputMode == kToPrinter ? ConPrinterChannel(c) : ConFileChannel(c, kReportFile);
}

// FOUND "W" AT LINE n, without its line end. It starts a line, so the texts before the number
// are written as one item: the bytes are those of five items, with one write to the device.
void PrintFoundLine(Console& c, PrintChannel& ch, const LextrapState& s, const std::string& word) {
  ConPrintItem(c, ch, "FOUND \"" + word + "\" AT LINE");
  ConPrintNumber(c, ch, s.LineNumber);
}

void ReportOnScreen(Console& c, LextrapState& s, const std::string& word) {
  ScreenChannel screen(c);
  ConLocate(c, s.ReportRow, 1);  // the one positioning that leaves the cursor as it is
  PrintFoundLine(c, screen, s, word);
  ConPrintEnd(c, screen);
  ConPrintItem(c, screen, s.SourceLine);
  ConPrintEnd(c, screen);
  s.ReportRow += kReportRows;
  if (s.ReportRow >= kPageEndRow) {
    PauseForKey(c);
    ConCls(c);
    s.ReportRow = kFirstReportRow;
  }
}

// The FOUND line as one text: the item and the number item with its blanks, as printed apart.
std::string_view FoundText(LextrapState& s, const std::string& word) {
  constexpr std::string_view kBefore = "FOUND \"", kAfter = "\" AT LINE ";
  char digits[24];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, s.LineNumber);
  const size_t count = ec == std::errc() ? size_t(end - digits) : 0;
  // Put together in place: the text is made for every report to a file.
  s.found.resize(kBefore.size() + word.size() + kAfter.size() + count + 1);
  char* to = s.found.data();
  to = std::copy(kBefore.begin(), kBefore.end(), to);
  to = std::copy(word.begin(), word.end(), to);
  to = std::copy(kAfter.begin(), kAfter.end(), to);
  to = std::copy(digits, digits + count, to);
  *to = ' ';
  return s.found;
}

// On the printer and in the file each line is a statement of its own: after a printer error,
// (C)ontinue prints the failed line again whole. In the file (no line width, so no item moves
// to a new line) a line and its end go out in one write.
void ReportOnDevice(Console& c, LextrapState& s, const std::string& word) {
  if (s.OutputMode == kToFile) {
    ConStatement(c, [&] { ConPrintLine(c, ConFileChannel(c, kReportFile), FoundText(s, word)); });
    ConStatement(c, [&] { ConPrintLine(c, ConFileChannel(c, kReportFile), s.SourceLine); });
    ConStatement(c, [&] { ConPrintEnd(c, ConFileChannel(c, kReportFile)); });
    return;
  }
  ConStatement(c, [&] {
    PrintChannel& ch = ReportChannel(c, s);
    PrintFoundLine(c, ch, s, word);
    ConPrintEnd(c, ch);
  });
  ConStatement(c, [&] {
    PrintChannel& ch = ReportChannel(c, s);
    ConPrintItem(c, ch, s.SourceLine);
    ConPrintEnd(c, ch);
  });
  ConStatement(c, [&] {
    PrintChannel& ch = ReportChannel(c, s);
    if (s.OutputMode == kToPrinter) ConPrintItem(c, ch, "\n");
    ConPrintEnd(c, ch);
  });
}

}  // namespace

void PauseForKey(Console& c) {
  ConLocate(c, 1, 30, 0);
  ConColor(c, 16, 7);
  ConPrint(c, kPressKey);
  ConColor(c, 7, 0);
  while (!ConKeyWaiting(c)) {
  }
  ConInkey(c);
}

void StartReport(Console& c, LextrapState& s) {
  if (s.OutputMode == kToPrinter) {
    ConStatement(c, [&] {
      PrintChannel& printer = ConPrinterChannel(c);
      ConPrintTab(c, printer, 30);
      ConPrintItem(c, printer, s.SourceName);
      ConPrintItem(c, printer, "\n");
      ConPrintEnd(c, printer);
    });
    return;
  }
  if (s.OutputMode == kToFile) {
    ConLocate(c, 15, 25, 0);
    ConPrint(c, "THE OUTPUT FILENAME IS RESERVED.FND");
    PauseForKey(c);
    ConCls(c);
    ConStatement(c, [&] { ConOpen(c, std::string(kReportFileName), "O", kReportFile); });
  }
  if (s.OutputMode == kToFile || s.OutputMode == kToStdout) {
    ConStatement(c, [&] {
      PrintChannel& file = ReportChannel(c, s);
      ConPrintItem(c, file, s.SourceName);
      ConPrintEnd(c, file);
    });
    ConStatement(c, [&] { ConPrintEnd(c, ReportChannel(c, s)); });
  }
}

namespace {

// The statements that draw the status: LOCATE, and PRINT with its two items, each item checked
// for trapped keys as it goes and again as it is printed.
constexpr int kStatusTrapChecks = 5;

void DrawStatus(Console& c, long line) {
  ScreenChannel screen(c);
  ConLocate(c, 1, 1, 0);
  ConPrintItem(c, screen, "SEARCHING LINE ");
  ConPrintNumber(c, screen, line);
}

}  // namespace

void ShowStatus(Console& c, LextrapState& s) {
  if (s.OutputMode == kToStdout) return;  // the batch checker has no screen
  // Most lines report nothing: the status is drawn when the screen is next used or shown, for
  // the line being scanned at that moment. Its statements' key checks are made here, where they
  // stand, so a trapped key stops the scan where it would.
  ConCheckTrapsTimes(c, kStatusTrapChecks);
  s.StatusLine = s.LineNumber;
  ConDeferDraw(c, [](Console& con, void* state) { DrawStatus(con, static_cast<LextrapState*>(state)->StatusLine); }, &s);
}

void ReportFind(Console& c, LextrapState& s, const std::string& word) {
  ++s.MatchCount;
  if (s.OutputMode == kToScreen) ReportOnScreen(c, s, word);
  else ReportOnDevice(c, s, word);
}

void ScanSource(Console& c, LextrapState& s) {
  ConLocate(c, 25, 22, 0);
  ConPrint(c, kF1Notice);
  ConStatement(c, [&] { ConOpen(c, s.SourceName, "I", kSourceFile); });
  ScanOpenSource(c, s);
}

void ScanOpenSource(Console& c, LextrapState& s) {
  s.LineNumber = 1;
  s.ReportRow = kFirstReportRow;
  s.MatchCount = 0;
  for (;;) {
    int at_end = 0;
    ConStatement(c, [&] { at_end = ConEof(c, kSourceFile); });
    if (at_end) break;
    ConStatement(c, [&] { s.SourceLine = ConLineInputFileView(c, kSourceFile); });
    s.WorkLine = WorkLineView(s.scan, s.SourceLine, kLineViewSlack);
    if (!s.WorkLine.empty()) {
      // The status stands on row 1 while each word is checked. It is written again only after
      // a report, which may have cleared or scrolled the screen (or a printer error cleared it),
      // so the screen is the same as if it were written before every word.
      ScanWorkLine(s.scan, s.words, s.WorkLine, s.OutputMode == kToScreen, s.finds);
      ShowStatus(c, s);
      for (size_t k = 0; k < s.finds.size(); ++k) {
        const int word = s.finds[k];
        ReportFind(c, s, s.words.ReservedWords[size_t(word)]);
        const bool next_word = k + 1 < s.finds.size() ? s.finds[k + 1] != word : word < s.words.WordCount;
        if (next_word) ShowStatus(c, s);
      }
    }
    ++s.LineNumber;
  }
}

void ShowTotal(Console& c, LextrapState& s) {
  ScreenChannel screen(c);
  ConLocate(c, 1, 1, 0);
  ConColor(c, 8, 7);
  ConPrintItem(c, screen, " FINISHED SEARCHING THIS FILE.");
  ConPrintNumber(c, screen, s.MatchCount);
  ConPrintItem(c, screen, " MATCHES FOUND.  PRESS A KEY TO QUIT!");
  ConColor(c, 7, 0);
  while (!ConKeyWaiting(c)) {
  }
  EndProgram(c);
}
