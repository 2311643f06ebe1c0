// The run's signal handlers: ending signals mark the run, crashes and second signals end it
// at once after the terminal is given back.
#include "platform/core/signals.h"

#include <signal.h>

#include <atomic>
#include <cerrno>
#include <iterator>
#include <type_traits>
#include <vector>

namespace pc {
namespace {

// Default action: the process ends. These ask the program to end.
constexpr int kEndingSignals[] = {SIGINT,  SIGTERM,   SIGHUP,  SIGUSR1,   SIGUSR2, SIGALRM,
                                  SIGPIPE, SIGVTALRM, SIGPROF, SIGXCPU,   SIGXFSZ, SIGPOLL,
                                  SIGPWR,  SIGSTKFLT};
// Default action: the process ends with a core. These end it at once.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT, SIGTRAP, SIGSYS};

// Plain data for the handlers, written outside them while no run's handlers are in place.
volatile sig_atomic_t g_stop = 0;     // the signal that asked the run to end
volatile sig_atomic_t g_thrown = 0;   // CheckStop has thrown for it
volatile sig_atomic_t g_closing_for = 0;  // the signal the run closes for, once it closes
std::atomic<void (*)()> g_give_back{nullptr};
struct sigaction g_old[NSIG];
bool g_replaced[NSIG];
bool g_installed = false;

// Gives the terminal back, puts back the action that was there and lets the signal take it.
void EndNow(int sig) {
  if (void (*give_back)() = g_give_back.load()) give_back();
  ::sigaction(sig, &g_old[sig], nullptr);
  ::raise(sig);  // delivered once this handler returns
}

void OnEnding(int sig) {
  int saved_errno = errno;
  if (g_stop == 0) {
    g_stop = sig;
    if (!g_thrown) g_stop_due = 1;
  } else {
    EndNow(sig);
  }
  errno = saved_errno;
}

void OnCrash(int sig) {
  int saved_errno = errno;
  EndNow(sig);
  errno = saved_errno;
}

std::vector<int> EndingSignals() {
  std::vector<int> all(std::begin(kEndingSignals), std::end(kEndingSignals));
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) all.push_back(sig);
  return all;
}

// An ending signal is taken only while it has its default action: one that is ignored stays
// so, and one with a handler of the host program's own (a test runner's alarm, an embedding
// program's) stays with that handler. A crash is always taken, and goes on to what was there.
void Install(int sig, void (*handler)(int), bool default_only) {
  struct sigaction old {};
  if (::sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) return;
  if (default_only && ((old.sa_flags & SA_SIGINFO) != 0 || old.sa_handler != SIG_DFL)) return;
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigfillset(&sa.sa_mask);  // no other handler runs inside this one
  // An ending signal interrupts a wait in an open, a read, a write or a waitpid, which then
  // looks at the mark (EndingMarked) rather than wait on.
  sa.sa_flags = handler == OnEnding ? 0 : SA_RESTART;
  if (::sigaction(sig, &sa, nullptr) != 0) return;
  g_old[sig] = old;
  g_replaced[sig] = true;
}

}  // namespace

volatile sig_atomic_t g_stop_due = 0;

RunSignals::RunSignals() {
  if (g_installed) return;
  owner_ = true;
  g_stop = 0;
  g_thrown = 0;
  g_closing_for = 0;
  g_stop_due = 0;
  for (bool& r : g_replaced) r = false;
  for (int sig : EndingSignals()) Install(sig, OnEnding, true);
  for (int sig : kCrashSignals) Install(sig, OnCrash, false);
  g_installed = true;
}

RunSignals::~RunSignals() {
  if (!owner_) return;
  for (int sig = 1; sig < NSIG; ++sig)
    if (g_replaced[sig]) ::sigaction(sig, &g_old[sig], nullptr);
  for (bool& r : g_replaced) r = false;
  g_stop = 0;
  g_thrown = 0;
  g_closing_for = 0;
  g_stop_due = 0;
  g_installed = false;
}

int StopSignal() { return g_stop; }

void ThrowStop() {
  g_thrown = 1;
  g_stop_due = 0;
  throw Stopped{g_stop};
}

int EndStopChecks() {
  g_thrown = 1;
  g_stop_due = 0;
  g_closing_for = g_stop;
  return g_stop;
}

bool EndingMarked() { return g_stop != 0 && g_closing_for == 0; }

int* StopFlag() {
  static_assert(std::is_same_v<sig_atomic_t, int>);
  // Read again at every step of the library's wait, which calls out to poll between them.
  return const_cast<int*>(&g_stop);
}

void SetSignalGiveBack(void (*give_back)()) { g_give_back.store(give_back); }

}  // namespace pc
