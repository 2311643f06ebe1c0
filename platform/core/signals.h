// The signals that end a run. Those that ask the program to end (SIGINT, SIGTERM, SIGHUP and
// every other whose default action ends the process) only mark the run: the machine ends it at
// its next interrupt, key test, wait or printed moment, and the runner closes it as any end
// (files written and closed, printer closed, terminal given back) with status 128 + signal. A
// wait on the host that such a signal interrupts (an open, a read, a write, a waitpid, the print
// service's answer) gives up rather than wait on.
// A second such signal, and a crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT, SIGTRAP,
// SIGSYS), give the terminal back and end the process at once.
#pragma once
#include <csignal>

namespace pc {

// Thrown once by CheckStop after a signal asked the run to end.
struct Stopped {
  int signal = 0;
};

// The handlers of one run while it lasts. Signals are the process's: one run at a time.
// A signal that was ignored stays ignored, and an ending signal that already has a handler of
// the host program's keeps it; a crash goes on to the action that was there before (the
// default, or a handler such as a sanitizer's).
class RunSignals {
 public:
  RunSignals();
  ~RunSignals();
  RunSignals(const RunSignals&) = delete;
  RunSignals& operator=(const RunSignals&) = delete;

 private:
  bool owner_ = false;  // false when another run's handlers were already in place
};

// Set when a signal asked the run to end, until CheckStop has thrown for it (signals.cpp).
extern volatile sig_atomic_t g_stop_due;
[[noreturn]] void ThrowStop();

// The signal that asked the run to end, 0 while none has.
int StopSignal();
// Throws Stopped for the signal that asked the run to end, the first time only: the close
// path that follows runs on.
inline void CheckStop() {
  if (g_stop_due) ThrowStop();
}
// The close path begins: CheckStop throws no more. The signal that asked the run to end, or 0.
int EndStopChecks();

// For a wait that a signal cut short (EINTR), or one that looks between its steps: true when
// the run is to end, so the wait gives up instead of starting again. That is a signal marked
// while the program runs (CheckStop then ends the run), or while a run that ended by itself
// closes. A run that closes for a signal waits on: a second signal ends the process at once.
// Ending signals are installed without SA_RESTART, so every such wait sees them.
bool EndingMarked();
// The mark as the cancel flag of a library that looks at one between the steps of its wait
// (the print service's connect): non-zero once an ending signal came.
int* StopFlag();

// What gives the terminal back before the process ends at once (async-signal-safe); null
// while no terminal is taken.
void SetSignalGiveBack(void (*give_back)());

}  // namespace pc
