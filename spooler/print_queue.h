// The print-queue toolkit: drives the resident PRINT spooler through INT 2Fh AH=01h.
//
// Every routine but PrintQueueInstalled sets error to 0 on entry and then to the toolkit's own
// code (1 empty cancel name, 16 spooler not installed, 17 empty submit name, 18 no normal file
// matches) or to the spooler's code from AL (2 no such file, 3 no such path, 8 queue full,
// 12 name too long, ...). A directory search on a drive or path that does not exist is a
// run-time error and is not caught. Nothing is printed.
#pragma once
#include <span>
#include <string>

#include "console/console.h"

// -1 when bit 0 (carry) of the flags word is set, else 0.
int CarrySet(int flags);
// -1 when the spooler answers the installation check with AL = FFh, else 0.
int PrintQueueInstalled(Console& c);
// Queues every normal file that matches spec, at most 32; count = files queued. spec is left
// upper-cased and completed to a full path.
void PrintQueueSubmit(Console& c, std::string& spec, int& count, int& error);
// Removes the queued files whose names match spec ("?" and "*" wild cards); spec is not changed.
void PrintQueueCancel(Console& c, const std::string& spec, int& error);
void PrintQueueCancelAll(Console& c, int& error);
// Reads the queue (at most 32 entries) into a list of names, each followed by "|". The queue
// stays held until PrintQueueEndStatus.
void PrintQueueStatus(Console& c, std::string& list, int& error);
void PrintQueueEndStatus(Console& c, int& error);
// Status, the names into names[1..count] in queue order (higher elements keep what they hold;
// none is written past the array's end), then end of status, whose error is the result.
void PrintQueueList(Console& c, std::span<std::string> names, int& count, int& error);
