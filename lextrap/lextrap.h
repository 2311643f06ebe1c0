// The reserved-word scanner: its dialogue, the scan of the source and the reports of the finds.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "console/channel.h"
#include "console/runner.h"
#include "lextrap/scan.h"
#include "lextrap/words.h"

// OutputMode values. kToStdout is the batch checker's: the file's report on stdout.
constexpr int kToScreen = 1, kToPrinter = 2, kToFile = 3, kToStdout = 4;

// The file numbers the program uses.
constexpr int kSourceFile = 1, kReportFile = 2;

constexpr std::string_view kReportFileName = "RESERVED.FND";
constexpr std::string_view kF1Notice = "PRESS THE  F1  KEY TO QUIT AT ANY TIME!";
constexpr std::string_view kPressKey = "PRESS A KEY TO CONTINUE";

// The program's own variables, for one start (ConRestart starts again with fresh ones).
struct LextrapState {
  std::string SourceName;
  int OutputMode = kToScreen;
  long LineNumber = 0;  // 32-bit, so that sources of any length keep their line numbers
  int ReportRow = 3;
  long MatchCount = 0;  // 32-bit, as LineNumber
  long StatusLine = 0;  // the line the status shows once it is drawn
  std::string_view SourceLine;  // in the source file's buffer, until its next read
  std::string_view WorkLine;  // in scan.work, until the next line is scanned
  ReservedWordSet words;
  LineScan scan;
  std::vector<int> finds;  // the finds of the line being scanned
  PrintChannel* stdout_report = nullptr;  // the batch checker's channel to stdout
  std::string found;       // the FOUND line of a report to the file
};

// The name as typed with ".BAS" appended when it holds no ".".
std::string SourceNameOf(std::string typed);

// The dialogue (dialogue.cpp).
void ShowTitle(Console& c);
// Asks for the source file until a name matches a normal file; a blank answer ends the program.
void AskSourceName(Console& c, LextrapState& s);
void AskDialect(Console& c, LextrapState& s);
void AskDestination(Console& c, LextrapState& s);
// Clears the screen, closes every file and ends the program (F1, the blank name, the end).
[[noreturn]] void EndProgram(Console& c);
// The printer-error handler: beep, "PRINTER ERROR", then restart (A) or the failed statement
// again (C).
[[noreturn]] void PrinterErrorHandler(Console& c);

// The scan and the reports (report.cpp).
// The pause: a blinking "PRESS A KEY TO CONTINUE" on row 1, then one key read.
void PauseForKey(Console& c);
// Writes the name of the source at the head of the printer's or the file's report.
void StartReport(Console& c, LextrapState& s);
// Opens the source and reads it line by line, reporting every find on the chosen channel.
void ScanSource(Console& c, LextrapState& s);
// The same on the source already open as kSourceFile.
void ScanOpenSource(Console& c, LextrapState& s);
// One find of word on the current line: MatchCount grows and the report goes out.
void ReportFind(Console& c, LextrapState& s, const std::string& word);
// "SEARCHING LINE" and the line number on row 1.
void ShowStatus(Console& c, LextrapState& s);
// The closing message with the count, a key wait, then the end of the program.
[[noreturn]] void ShowTotal(Console& c, LextrapState& s);

// What --help prints (usage.cpp).
std::string LextrapUsage();

void LextrapMain(Console& c);
Program LextrapProgram();

// The batch checker (batch.cpp): lextrap -d T|P|Q|I FILE..., each file's report on stdout.
void LextrapBatchMain(Console& c);
Program LextrapBatchProgram();
// The program a command line runs: the dialogue without arguments, the batch checker with.
Program LextrapProgramFor(int argc);
