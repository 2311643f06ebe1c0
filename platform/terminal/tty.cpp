// Terminal setup and teardown: termios raw mode, mode strings, and the signal handlers.
#include "platform/terminal/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <iterator>

namespace pc::term {

// Everything a signal handler touches: plain data, written only outside the handlers
// (the exit text is double-buffered so a handler always sees a complete one).
struct Tty::Shared {
  int in = -1, out = -1;
  int stderr_saved = -1, stderr_held = -1;  // stderr on this terminal, kept aside while taken
  std::string enter, leave;
  termios saved{}, raw{};
  std::string exit_text[2];
  std::atomic<int> exit_index{0};
  std::string undo[2];
  std::atomic<int> undo_index{0};
  volatile sig_atomic_t taken = 0;
  volatile sig_atomic_t stopped = 0;   // given back for a stop, not yet taken again
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t continued = 0;
};

namespace {

// Signals belong to the process, so the terminal they give back is one for the process too:
// the one taken, and the actions its handlers replaced.
std::atomic<Tty::Shared*> g_active{nullptr};

constexpr int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int kOtherSignals[] = {SIGTSTP, SIGCONT, SIGWINCH};
constexpr int kSignalCount = int(std::size(kFatalSignals) + std::size(kOtherSignals));

struct sigaction g_old[kSignalCount];

// write() until done; gives up quietly when the terminal is gone. Safe in a signal handler.
void WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w > 0) {
      p += w;
      n -= size_t(w);
    } else if (w < 0 && errno == EINTR) {
      continue;
    } else if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd pfd{fd, POLLOUT, 0};
      if (::poll(&pfd, 1, 1000) <= 0) return;
    } else {
      return;
    }
  }
}

// While the terminal is taken, what goes to stderr on it (a message before a crash, a
// printer command's complaint) is kept, and written out once the terminal is given back.
void HoldStderr(Tty::Shared* s) {
  struct stat err {}, out {};
  if (s->stderr_held >= 0 || !::isatty(2) || ::fstat(2, &err) != 0 || ::fstat(s->out, &out) != 0 ||
      err.st_rdev != out.st_rdev)
    return;
  int held = ::memfd_create("stderr", MFD_CLOEXEC);
  if (held < 0) return;
  int saved = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
  if (saved < 0 || ::dup2(held, 2) < 0) {
    ::close(held);
    if (saved >= 0) ::close(saved);
    return;
  }
  s->stderr_saved = saved;
  s->stderr_held = held;
}

// Safe in a signal handler.
void ReleaseStderr(Tty::Shared* s) {
  if (s->stderr_held < 0) return;
  ::dup2(s->stderr_saved, 2);
  ::lseek(s->stderr_held, 0, SEEK_SET);
  char buf[4096];
  ssize_t n;
  while ((n = ::read(s->stderr_held, buf, sizeof buf)) > 0) WriteAll(2, buf, size_t(n));
  ::close(s->stderr_held);
  ::close(s->stderr_saved);
  s->stderr_held = s->stderr_saved = -1;
}

void WriteUndoAndLeave(Tty::Shared* s) {
  const std::string& u = s->undo[s->undo_index.load()];
  WriteAll(s->out, u.data(), u.size());
  WriteAll(s->out, s->leave.data(), s->leave.size());
}

void Restore(Tty::Shared* s, bool with_exit_text) {
  WriteUndoAndLeave(s);
  if (with_exit_text) {
    const std::string& t = s->exit_text[s->exit_index.load()];
    WriteAll(s->out, t.data(), t.size());
  }
  ::tcsetattr(s->in, TCSANOW, &s->saved);
  s->taken = 0;
  ReleaseStderr(s);
}

void SetHandler(int sig, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  ::sigaction(sig, &sa, nullptr);
}

// A fatal signal: the terminal is given back, then the signal does what it did before the
// terminal was taken (the default, or a handler that was there, such as a sanitizer's).
void OnFatal(int sig) {
  int saved_errno = errno;
  if (Tty::Shared* s = g_active.load(); s && s->taken) Restore(s, true);
  for (size_t i = 0; i < std::size(kFatalSignals); ++i)
    if (kFatalSignals[i] == sig) ::sigaction(sig, &g_old[i], nullptr);
  ::raise(sig);  // delivered once this handler returns
  errno = saved_errno;
}

void OnStop(int) {
  int saved_errno = errno;
  Tty::Shared* s = g_active.load();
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
  if (Tty::Shared* s = g_active.load()) s->continued = 1;
}

void OnResize(int) {
  if (Tty::Shared* s = g_active.load()) s->resized = 1;
}

void InstallHandlers() {
  int i = 0;
  for (int sig : kFatalSignals) {
    ::sigaction(sig, nullptr, &g_old[i]);
    if (g_old[i++].sa_handler != SIG_IGN) SetHandler(sig, OnFatal);  // what was ignored stays so
  }
  ::sigaction(SIGTSTP, nullptr, &g_old[i++]);
  SetHandler(SIGTSTP, OnStop);
  ::sigaction(SIGCONT, nullptr, &g_old[i++]);
  SetHandler(SIGCONT, OnContinue);
  ::sigaction(SIGWINCH, nullptr, &g_old[i++]);
  SetHandler(SIGWINCH, OnResize);
}

void RemoveHandlers() {
  int i = 0;
  for (int sig : kFatalSignals) ::sigaction(sig, &g_old[i++], nullptr);
  for (int sig : kOtherSignals) ::sigaction(sig, &g_old[i++], nullptr);
}

bool EnterRaw(Tty::Shared* s) {
  if (::tcsetattr(s->in, TCSANOW, &s->raw) != 0) return false;
  s->taken = 1;
  WriteAll(s->out, s->enter.data(), s->enter.size());
  HoldStderr(s);
  return true;
}

}  // namespace

Tty::Tty(int in_fd, int out_fd, std::string enter, std::string leave) : s_(std::make_unique<Shared>()) {
  s_->in = in_fd;
  s_->out = out_fd;
  s_->enter = std::move(enter);
  s_->leave = std::move(leave);
}

Tty::~Tty() {
  if (s_->taken || g_active.load() == s_.get()) GiveBack({});
}

bool Tty::Take() {
  if (::tcgetattr(s_->in, &s_->saved) != 0) return false;
  termios raw = s_->saved;
  raw.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~tcflag_t(OPOST);
  raw.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | IEXTEN);  // Ctrl+C and Ctrl+Z keep their signals
  raw.c_cflag = (raw.c_cflag & ~tcflag_t(CSIZE | PARENB)) | CS8;
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  s_->raw = raw;
  Tty::Shared* expected = nullptr;
  if (!g_active.compare_exchange_strong(expected, s_.get())) return false;  // one terminal a process
  InstallHandlers();
  if (!EnterRaw(s_.get())) {
    RemoveHandlers();
    g_active.store(nullptr);
    return false;
  }
  return true;
}

void Tty::GiveBack(std::string_view after) {
  if (g_active.load() != s_.get()) return;
  if (s_->taken) {
    WriteUndoAndLeave(s_.get());
    WriteAll(s_->out, after.data(), after.size());
    ::tcsetattr(s_->in, TCSADRAIN, &s_->saved);
    s_->taken = 0;
    ReleaseStderr(s_.get());
  }
  RemoveHandlers();
  g_active.store(nullptr);
}

bool Tty::taken() const { return s_->taken; }

void Tty::Write(std::string_view bytes) {
  if (s_->taken) WriteAll(s_->out, bytes.data(), bytes.size());
}

int Tty::Read(char* buf, int size, int timeout_ms) {
  pollfd pfd{s_->in, POLLIN, 0};
  int r = ::poll(&pfd, 1, timeout_ms);
  if (r < 0) return errno == EINTR ? 0 : -1;
  if (r == 0) return 0;
  if (!(pfd.revents & POLLIN)) return (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) ? -1 : 0;
  ssize_t n = ::read(s_->in, buf, size_t(size));
  if (n > 0) return int(n);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return 0;
  return -1;  // end of input: the terminal is gone
}

bool Tty::Size(int& rows, int& cols) const {
  winsize ws{};
  if (::ioctl(s_->out, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return false;
  rows = ws.ws_row;
  cols = ws.ws_col;
  return true;
}

void Tty::SetExitText(std::string text) {
  int next = 1 - s_->exit_index.load();
  s_->exit_text[next] = std::move(text);
  s_->exit_index.store(next);
}

void Tty::SetUndo(std::string text) {
  int now = s_->undo_index.load();
  if (s_->undo[now] == text) return;
  s_->undo[1 - now] = std::move(text);
  s_->undo_index.store(1 - now);
}

bool Tty::TakeResized() {
  if (!s_->resized) return false;
  s_->resized = 0;
  return true;
}

bool Tty::TakeContinued() {
  if (!s_->continued) return false;
  s_->continued = 0;
  if (s_->stopped) {
    s_->stopped = 0;
    EnterRaw(s_.get());
  } else if (s_->taken) {
    // Stopped from outside (SIGSTOP): a shell may have set its own terminal modes meanwhile.
    ::tcsetattr(s_->in, TCSANOW, &s_->raw);
  }
  return true;
}

}  // namespace pc::term
