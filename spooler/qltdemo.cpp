// qltdemo: is the spooler resident, list the queue, submit one file, submit a group and cancel
// from it, cancel all. Plain teletype lines; every failure the steps do not go on from ends it.
#include "spooler/qltdemo.h"

#include <string_view>

#include "console/channel.h"
#include "console/input.h"
#include "console/keys.h"
#include "console/screen.h"
#include "spooler/print_queue.h"

namespace {

// Walks the user through the print queue in four parts, run in order by QltdemoMain after a check
// that the spooler is resident. The parts share one QltdemoState, whose names, count and error are
// overwritten by the next toolkit call, so a result has to be reported before that call. Failures
// and Esc leave through ConEnd with no return after it, so the steps rely on ConEnd not coming
// back.
constexpr int kQueueFull = 8;

// print text: the text, then the line's end.
void Say(Console& c, std::string_view text) {
  ConPrint(c, text);
  ConNewLine(c);
}

// A number item: its sign position and digits, then one blank.
void SayNumber(Console& c, int n) {
  // The number brings its own blanks, so 5 prints as " 5 ". That is why texts such as "List of"
  // end without a blank.
  ScreenChannel screen = ConScreenChannel(c);
  ConPrintNumber(c, screen, n);
}

// The pause keeps a part's results readable, since the part that follows begins by clearing the
// screen.
void NextStep(Console& c) {
  Say(c, " ");
  Say(c, "Press any key for next step, ESC to stop demo");
  WaitKeyOrEsc(c);
}

// The report of a submit, at column 10; any error but a full queue ends the demo.
void SubmitReport(Console& c, const QltdemoState& s, std::string_view stopping) {
  ConTab(c, 10);
  if (s.error == 0) {
    SayNumber(c, s.count);
    Say(c, " files successfully spooled");
  } else if (s.error == kQueueFull) {
    // A full queue still leaves the files that got in, so the count is reported and the demo goes
    // on. With error 8 and a count of 10, the line gives 10 files spooled.
    ConPrint(c, "Print spooler queue is full,");
    SayNumber(c, s.count);
    Say(c, " files spooled");
  } else {
    ConPrint(c, "Error number");
    SayNumber(c, s.error);
    Say(c, stopping);
    ConEnd(c);
  }
}

}  // namespace

void WaitKeyOrEsc(Console& c) {
  // Polls with no time limit until a key is there, so that ConInkey has one to compare with Esc.
  while (!ConKeyWaiting(c)) {
  }
  if (ConInkey(c) == "\x1b") {
    ConLocate(c, 24, 1);
    // Without a line end: one on row 24 would scroll the message up to row 23.
    ConPrint(c, "Demo stopped at user request");
    ConEnd(c);
  }
}

void QltdemoStart(Console& c) {
  ConCls(c);
  ConLocate(c, 4, 1);
  ConTab(c, 28);
  Say(c, " Quillet version 1.0 demo");
  Say(c, " ");
  ConPrint(c, "Testing for presence of DOS PRINT resident - ");
  // The answer is -1 or 0, so it works as a truth value. This check comes before the parts because
  // without the spooler their calls would fail with error 16.
  if (!PrintQueueInstalled(c)) {
    Say(c, "spooler not installed, can't run demo");
    ConEnd(c);
  }
  Say(c, "found it, QLTDEMO ready to go!");
  Say(c, "Press any key to begin the demo, or ESC to stop");
  WaitKeyOrEsc(c);
}

void QltdemoListQueue(Console& c, QltdemoState& s) {
  Say(c, " ");
  Say(c, " ");
  Say(c, "Part 1:  Checking current contents of spool queue");
  Say(c, "This test simply lists the contents of the print spooler job queue");
  Say(c, " ");
  PrintQueueList(c, s.names, s.count, s.error);
  if (s.error != 0) {
    ConTab(c, 10);
    ConPrint(c, "* Error number ");
    SayNumber(c, s.error);
    Say(c, " occurred, demo stopping");
    ConEnd(c);
  }
  ConTab(c, 10);
  ConPrint(c, " - Number of queued files: ");
  SayNumber(c, s.count);
  ConNewLine(c);
  // The names begin at element 1. The array has 33 elements and a status call reads at most 32
  // entries, so the last index, 32, still fits.
  for (int i = 1; i <= s.count; ++i) {
    ConTab(c, 15);
    Say(c, s.names[size_t(i)]);
  }
  NextStep(c);
}

void QltdemoSubmitFile(Console& c, QltdemoState& s) {
  ConCls(c);
  ConLocate(c, 4, 1);
  Say(c, "Part 2:  Submit a file to print");
  Say(c, " ");
  Say(c, "This test will submit a print file to the spooler.  When asked for a");
  Say(c, "file name, give the path of a single file.  For demonstration purpose,");
  Say(c, "a short file will work as good as a long one (i.e. C:\\CONFIG.SYS).");
  Say(c, "If your printer is on-line and ready, the file should print.");
  Say(c, " ");
  s.fileName = ConInput(c, "Enter name of file to print: ", true).Field();
  // The call changes fileName to the upper-cased full path. It also takes wild cards, so a pattern
  // typed here queues a group. An empty name gives error 17 and a name without a match 18, and
  // both end the demo in SubmitReport.
  PrintQueueSubmit(c, s.fileName, s.count, s.error);
  SubmitReport(c, s, " occurred, demo stopping");
  NextStep(c);
}

void QltdemoCancelFile(Console& c, QltdemoState& s) {
  ConCls(c);
  ConLocate(c, 4, 1);
  Say(c, "Part 3:  Cancel a file from print queue");
  Say(c, " ");
  Say(c, "This portion of the demo will queue several files to the spooler, then");
  Say(c, "ask you which one to remove from the spool queue.  You will be asked to");
  Say(c, "take your printer off-line first, so that the files will not finish");
  Say(c, "printing while you are typeing your answers.  This is an advantage to");
  Say(c, "using the DOS PRINT spooler.  The PrismBasic programmer is relieved");
  Say(c, "from having to deal with the printer being offline, out of paper, etc");
  Say(c, " ");
  Say(c, "Please take your printer off-line, press any key when done (ESC exits)");
  WaitKeyOrEsc(c);

  Say(c, " ");
  Say(c, "I now need you to supply a wild card file specification.  All files");
  Say(c, "meeting the specification will be placed in the spool queue.  Please");
  Say(c, "use a file spec that will cause more than one file to enter the queue");
  Say(c, "The demo will stop submitting files if the spooler queue fills up.");
  Say(c, " ");
  Say(c, "An example would be: C:\\BIN\\*.BAT");
  Say(c, " ");
  s.spec = ConLineInput(c, "Please enter a file specification: ");
  Say(c, " ");
  ConPrint(c, "Queueing files . . .");
  PrintQueueSubmit(c, s.spec, s.count, s.error);
  SubmitReport(c, s, " occurred while submitting, demo stopping");
  // Replaces the count of files just submitted with the count of the whole queue, so it must come
  // after SubmitReport. One file left from Part 2 and three new ones give 4 here.
  PrintQueueList(c, s.names, s.count, s.error);
  // The user picks the name to cancel from this list, so the part can't go on without it.
  if (s.error != 0) {
    ConPrint(c, "     * Error number ");
    SayNumber(c, s.error);
    Say(c, " occurred listing queue, can't continue");
    ConEnd(c);
  }
  Say(c, "Press any key for a list of the contents of the PRINT queue (ESC quits)");
  WaitKeyOrEsc(c);

  ConCls(c);
  ConLocate(c, 4, 1);
  ConPrint(c, "List of");
  SayNumber(c, s.count);
  Say(c, " queued files: ");
  for (int i = 1; i <= s.count; ++i) Say(c, "    " + s.names[size_t(i)]);
  Say(c, " ");
  Say(c, "We will now remove files from the queue.  Enter the FULLY QUALIFIED");
  Say(c, "path and file name of the file or files to be removed for the queue");
  Say(c, "Wild cards are OK, but must include a drive/path specification");
  Say(c, " ");
  s.spec = ConLineInput(c, "Please enter FULL specification of file to cancel: ");
  PrintQueueCancel(c, s.spec, s.error);
  if (s.error == 0) {
    Say(c, "Files successfully removed from queue");
    PrintQueueList(c, s.names, s.count, s.error);  // its error is not looked at
    Say(c, "Press any key for new list of queued files. (ESC quits) ");
    // The list was read before this wait, so what is shown after the key is the queue as it stood
    // then, even if a file has finished printing since.
    WaitKeyOrEsc(c);
    ConPrint(c, "PRINT queue contains");
    SayNumber(c, s.count);
    Say(c, " files");
    for (int i = 1; i <= s.count; ++i) Say(c, "    * " + s.names[size_t(i)]);
  } else if (s.error == 2 || s.error == 3 || s.error == 12) {
    // Codes 2, 3 and 12 concern the typed name and not the spooler, so the demo goes on to Part 4
    // without asking again.
    Say(c, "    * INVALID name given");
  } else {
    // An empty name ends up here too, as the toolkit's error 1, and ends the demo.
    ConPrint(c, "    * Error number ");
    SayNumber(c, s.error);
    Say(c, " occurred removeing file, demo stopping");
    ConEnd(c);
  }
  NextStep(c);
}

void QltdemoCancelAll(Console& c, QltdemoState& s) {
  ConCls(c);
  Say(c, " ");
  Say(c, "Part 4: Cancel all jobs in print queue");
  Say(c, "This last portion will remove all remaining jobs from the spooler queue.");
  Say(c, "Press any key to remove all files.  (ESC Quits)");
  WaitKeyOrEsc(c);
  Say(c, "Clearing PRINT queue.");
  PrintQueueCancelAll(c, s.error);
  PrintQueueList(c, s.names, s.count, s.error);  // neither error is looked at
  Say(c, "List of queued files: ");
  // Elements above count keep names from earlier lists, so the count, not the array, tells whether
  // the queue is empty.
  if (s.count > 0) {
    for (int i = 1; i <= s.count; ++i) Say(c, "    * " + s.names[size_t(i)]);
  } else {
    Say(c, "    NONE!");
  }
  ConTab(c, 10);
  Say(c, "GoodBye from the QUILLET demo!");
}

void QltdemoMain(Console& c) {
  QltdemoState s;
  QltdemoStart(c);
  QltdemoListQueue(c, s);
  QltdemoSubmitFile(c, s);
  QltdemoCancelFile(c, s);
  QltdemoCancelAll(c, s);
}

// Hands RunMain the name, the kind, the function to run and the help text, which is built when
// this is called.
Program QltdemoProgram() {
  return {"qltdemo", ProgramKind::Screen, QltdemoMain, QltdemoUsage()};
}
