// Traps: function-key handlers, the run-time error handler, statements that resume from their
// start, program restart.
#pragma once
#include <functional>

#include "console/console.h"
#include "platform/core/poll_gate.h"
#include "platform/core/signals.h"

// Registers (or, with an empty handler, removes) the handler of function key n (1-12).
void ConOnKey(Console& c, int fkey, ConHandler handler);
// The work of ConCheckTraps when a key trap is armed and the check is due: the poll, then the
// key buffer looked through.
void ConCheckArmedTraps(Console& c);
// Looks in the key buffer for trapped function keys and runs their handlers; every console
// operation calls it first. Other keys stay in the buffer. Inside a marked statement the
// handlers wait for the statement's end, so a handler always runs between two statements; a
// key test or read inside a statement (key_read) runs them at once, so a trapped key never
// reaches the program.
inline void ConCheckTraps(Console& c, bool key_read = false) {
  if ((key_read ? c.trap_hold & 3u : c.trap_hold) != 0) return;  // none armed, in a handler, in a statement
  pc::PollGate& g = *c.poll_gate;
  if (g.quiet != 0 && !pc::g_stop_due) {
    --g.quiet;  // nothing can arrive and the buffer was looked through: the poll's time counts
    ++g.owed;
    return;
  }
  ConCheckArmedTraps(c);
}
// n checks in a row, as n console operations with nothing between them make.
inline void ConCheckTrapsTimes(Console& c, int n) {
  if (c.trap_hold != 0) return;
  pc::PollGate& g = *c.poll_gate;
  if (n >= 0 && g.quiet >= uint64_t(n) && !pc::g_stop_due) {
    g.quiet -= uint64_t(n);
    g.owed += uint64_t(n);
    return;
  }
  for (int i = 0; i < n; ++i) ConCheckTraps(c);
}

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

// Counts the marked statements running, so key handlers wait for the statement's end.
struct ConStatementScope {
  explicit ConStatementScope(Console& c) : c_(c) {
    ++c_.statement_depth;
    c_.trap_hold += 4;
  }
  ~ConStatementScope() {
    --c_.statement_depth;
    c_.trap_hold -= 4;
  }
  ConStatementScope(const ConStatementScope&) = delete;
  ConStatementScope& operator=(const ConStatementScope&) = delete;
  Console& c_;
};

// The run-time error e abandoned a statement: from inside a catch of it, runs the error handler.
// It returns when the handler resumed (the statement runs again) and throws otherwise.
void ConStatementFailed(Console& c, const ConError& e);

// Runs body as one statement of the program. A run-time error in it abandons it and, when a
// handler is registered, runs the handler; ConResume there runs the body again from its start.
//   ConStatement(c, [&] { ConPrint(printer, line); });
template <typename Body>
void ConStatement(Console& c, Body&& body) {
  for (;;) {
    try {
      ConStatementScope scope(c);
      body();
      break;
    } catch (const ConError& e) {
      ConStatementFailed(c, e);
    }
  }
  // Between this statement and the next: key handlers that waited run now, outside the
  // statement, so an error they raise never repeats it.
  ConCheckTraps(c);
}

// The number of the error the handler runs for; 0 outside the handler.
int ConErrorNumber(Console& c);
