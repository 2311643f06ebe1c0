// Run-time error traps: the handler, statements that resume from their start, program restart.
#pragma once
#include <functional>

#include "console/console.h"

// The error trap of one run.
struct ErrorTrap {
  ConHandler handler;     // runs instead of the error report once registered
  bool handling = false;  // the handler is running
  int error = 0;          // the error it runs for
};

// Thrown by ConRestart; the runner starts the program again from its first statement.
struct ProgramRestart {};

// An error no statement traps: raised while the handler runs, or 19 when the handler ends
// without ConResume or ConRestart. It ends the program with the error report.
class ConFatalError : public ConError {
 public:
  using ConError::ConError;
};

// Registers the handler for every later run-time error; an empty handler switches trapping off.
void ConOnError(Console& c, ConHandler handler);
// From inside the handler: carries out the failed statement again from its start.
// Outside a handler it is error 20.
[[noreturn]] void ConResume(Console& c);
// Closes every file, switches every trap off (ConOnKey's too) and starts the program again.
[[noreturn]] void ConRestart(Console& c);

// Runs body as one statement of the program. A run-time error in it abandons it and, when a
// handler is registered, runs the handler; ConResume there runs the body again from its start.
//   ConStatement(c, [&] { ConPrint(printer, line); });
void ConStatement(Console& c, const std::function<void()>& body);

// The number of the error the handler runs for; 0 outside the handler.
int ConErrorNumber(Console& c);
