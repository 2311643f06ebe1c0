// qltdemo: the four-part walk through the print-queue toolkit.
#pragma once
#include <array>
#include <string>

#include "console/runner.h"

// The demonstration's variables, shared by all its steps.
struct QltdemoState {
  std::array<std::string, 33> names;  // filled from 1 by PrintQueueList
  int count = 0;
  int error = 0;
  std::string fileName;  // the one file to print
  std::string spec;      // the group to queue, then the name to cancel
};

// Waits for a key; Esc ends the program with "Demo stopped at user request" on row 24.
void WaitKeyOrEsc(Console& c);

void QltdemoStart(Console& c);
void QltdemoListQueue(Console& c, QltdemoState& s);
void QltdemoSubmitFile(Console& c, QltdemoState& s);
void QltdemoCancelFile(Console& c, QltdemoState& s);
void QltdemoCancelAll(Console& c, QltdemoState& s);

void QltdemoMain(Console& c);
// What --help prints (usage.cpp).
std::string QltdemoUsage();
Program QltdemoProgram();
