// The terminal's signals: a stop gives the terminal back and a continue takes it again, a
// resize is noted, and an end at once (a crash, a second ending signal) gives it back first.
#include <signal.h>

#include <cerrno>
#include <iterator>

#include "platform/core/signals.h"
#include "platform/terminal/tty_shared.h"

namespace pc::term {
namespace {

constexpr int kTerminalSignals[] = {SIGTSTP, SIGCONT, SIGWINCH};
struct sigaction g_old[std::size(kTerminalSignals)];

void SetHandler(int sig, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  ::sigaction(sig, &sa, nullptr);
}

void OnStop(int) {
  int saved_errno = errno;
  Tty::Shared* s = ActiveTty().load();
  if (s && s->taken) {
    Restore(s, false);
    s->stopped = 1;
  }
  SetHandler(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(SIGTSTP);  // stops here until SIGCONT
  SetHandler(SIGTSTP, OnStop);
  if (s) s->continued = 1;
  errno = saved_errno;
}

void OnContinue(int) {
  if (Tty::Shared* s = ActiveTty().load()) s->continued = 1;
}

void OnResize(int) {
  if (Tty::Shared* s = ActiveTty().load()) s->resized = 1;
}

// A crash or a second ending signal ends the process at once: the terminal goes back first.
void GiveBackOnSignal() {
  if (Tty::Shared* s = ActiveTty().load(); s && s->taken) Restore(s, true);
}

}  // namespace

void InstallTerminalSignals() {
  ::sigaction(SIGTSTP, nullptr, &g_old[0]);
  SetHandler(SIGTSTP, OnStop);
  ::sigaction(SIGCONT, nullptr, &g_old[1]);
  SetHandler(SIGCONT, OnContinue);
  ::sigaction(SIGWINCH, nullptr, &g_old[2]);
  SetHandler(SIGWINCH, OnResize);
  SetSignalGiveBack(GiveBackOnSignal);
}

void RemoveTerminalSignals() {
  SetSignalGiveBack(nullptr);
  for (size_t i = 0; i < std::size(kTerminalSignals); ++i) ::sigaction(kTerminalSignals[i], &g_old[i], nullptr);
}

}  // namespace pc::term
