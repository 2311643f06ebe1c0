// The scanner's dialogue: title screen, file name, dialect, destination, F1 and printer errors.
#include <string>

#include "console/files.h"
#include "console/input.h"
#include "console/keys.h"
#include "console/screen.h"
#include "console/timing.h"
#include "console/traps.h"
#include "lextrap/lextrap.h"

namespace {

constexpr std::string_view kDescription =
    "       LISTS ALL PRISMBASIC ( ver. 2.1 Prismpak ) RESERVED WORDS USED                  "
    "AS VARIABLES IN YOUR SOURCE CODE FROM EARLIER BASIC COMPILERS.";
constexpr std::string_view kNamePrompt =
    "ENTER FILE NAME TO SEARCHED (.BAS DEFAULT EXTENSION, BLANK LINE TO QUIT)";
constexpr std::string_view kDialectQuestion =
    "THE SOURCE CODE IN THIS FILE WAS WRITTEN FOR WHICH BASIC COMPILER ?";
constexpr std::string_view kDialectPrompt =
    "  (T)urbo 1.xx   (P)rism 2.00a-b   (Q)uick 3-4.xx   (I)nterpreted ";
constexpr std::string_view kDestinationPrompt = "SEND OUTPUT TO  (S)creen   (P)rinter   (F)ile ";
constexpr std::string_view kPrinterError = "PRINTER ERROR   (A)bort   (C)ontinue";

// Every positioning of the dialogue hides the cursor.
void At(Console& c, int row, int col) { ConLocate(c, row, col, 0); }

// Whether a normal file matches the name. A directory that does not exist holds no such file.
bool SourceExists(Console& c, const std::string& name) {
  try {
    // Attribute 0 makes the DOS search match normal files only, leaving out directories, hidden
    // and system entries.
    return !ConDirFirst(c, name, 0).empty();
  } catch (const ConError& e) {
    // A missing directory leads to "FILE NOT FOUND" and a new prompt; other errors go on to the
    // caller.
    if (e.number() == err::kPathNotFound) return false;
    throw;
  }
}

}  // namespace

std::string SourceNameOf(std::string typed) {
  // "PROG" becomes "PROG.BAS", while "PROG." stays as typed, which is how to name a file without
  // an extension.
  if (typed.find('.') == std::string::npos) typed += ".BAS";
  return typed;
}

void ShowTitle(Console& c) {
  At(c, 2, 1);
  ConPrint(c, std::string(31, ' ') + "\" LEXTRAP \"");
  At(c, 3, 26);
  ConPrint(c, "A RESERVED-WORD SCANNER");
  At(c, 4, 27);
  ConPrint(c, "FOR BASIC SOURCE CODE");
  At(c, 7, 2);
  ConPrint(c, kDescription);
  ConNewLine(c);
}

void AskSourceName(Console& c, LextrapState& s) {
  for (;;) {
    At(c, 12, 2);
    ConPrint(c, kNamePrompt);
    ConNewLine(c);
    std::string typed = ConInput(c, "FILE ", false).Field();
    // EndProgram does not return, so a blank answer never reaches SourceNameOf, which would make
    // it ".BAS".
    if (typed.empty()) EndProgram(c);
    s.SourceName = SourceNameOf(typed);
    if (SourceExists(c, s.SourceName)) return;
    At(c, 15, 30);
    ConPrint(c, "FILE NOT FOUND");
    At(c, 25, 17);
    ConPrint(c, kPressKey);
    ConWaitKey(c);
    // Clears the message and the old answer before asking again; the title is not redrawn.
    ConCls(c);
  }
}

void AskDialect(Console& c, LextrapState& s) {
  for (;;) {
    ConCls(c);
    At(c, 12, 2);
    ConPrint(c, kDialectQuestion);
    At(c, 4, 1);
    std::string answer = ConInput(c, kDialectPrompt, false).Field();
    ConCls(c);
    int dialect = DialectOfAnswer(answer);
    // The word list is loaded only for a known dialect; a negative result asks the question again.
    if (dialect >= 0) {
      LoadReservedWords(s.words, dialect);
      return;
    }
  }
}

void AskDestination(Console& c, LextrapState& s) {
  for (;;) {
    ConCls(c);
    At(c, 12, 2);
    std::string answer = UpperCase(ConInput(c, kDestinationPrompt, false).Field());
    ConCls(c);
    // A blank answer means the screen. An answer that is none of the three letters takes the
    // continue below and is asked again.
    if (answer.empty() || answer == "S") s.OutputMode = kToScreen;
    else if (answer == "P") s.OutputMode = kToPrinter;
    else if (answer == "F") s.OutputMode = kToFile;
    else continue;
    return;
  }
}

void EndProgram(Console& c) {
  ConCls(c);
  ConClose(c);
  ConEnd(c, 0);
}

// Leaves only through ConRestart or ConResume; after any other key the loop beeps and asks again.
void PrinterErrorHandler(Console& c) {
  for (;;) {
    ConBeep(c, 1);
    ConCls(c);
    At(c, 15, 30);
    ConPrint(c, kPrinterError);
    std::string key = ConWaitKey(c);
    ConCls(c);
    if (key == "A" || key == "a") ConRestart(c);
    if (key == "C" || key == "c") {
      // The prompt has wiped the screen, so the F1 notice is drawn again before the failed
      // statement is retried.
      At(c, 25, 22);
      ConPrint(c, kF1Notice);
      ConResume(c);
    }
  }
}

void LextrapMain(Console& c) {
  LextrapState s;
  // Set before the first prompt so that F1 can end the program during the dialogue too.
  ConOnKey(c, 1, [&c] { EndProgram(c); });
  ShowTitle(c);
  AskSourceName(c, s);
  AskDialect(c, s);
  AskDestination(c, s);
  // Installed after the dialogue, once the destination is known, and before StartReport, whose
  // heading is the first output to the printer. With the screen or the file as destination, errors
  // do not get the printer prompt.
  if (s.OutputMode == kToPrinter) ConOnError(c, [&c] { PrinterErrorHandler(c); });
  // The steps depend on the answers above: SourceName and OutputMode for the heading, and the
  // words loaded by AskDialect for the scan. ShowTotal ends the program, so nothing may follow it.
  StartReport(c, s);
  ScanSource(c, s);
  ShowTotal(c, s);
}

Program LextrapProgram() {
  return {"lextrap", ProgramKind::Screen, LextrapMain, LextrapUsage()};
}
