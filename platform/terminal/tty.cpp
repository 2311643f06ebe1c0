// Terminal setup and teardown: termios raw mode, the mode strings, reads and writes.
#include "platform/terminal/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <iterator>

#include "platform/terminal/status_answer.h"
#include "platform/terminal/tty_shared.h"

namespace pc::term {

// Puts a terminal into raw mode, sends the strings that switch its modes on, and later undoes
// both. Take claims the process-wide slot returned here, installs the signal handlers and calls
// EnterRaw; GiveBack undoes this and empties the slot. The free functions work on a Shared block
// alone, so a signal handler can use them through this pointer without a Tty. While the terminal
// is taken, stderr output bound for it is parked in a memory file. A null slot means that no
// terminal is active.
std::atomic<Tty::Shared*>& ActiveTty() {
  static std::atomic<Tty::Shared*> active{nullptr};
  return active;
}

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
      // Each wait for room lasts at most a second; a timeout or a failed poll drops the rest of
      // the text instead of hanging the program.
      if (::poll(&pfd, 1, 1000) <= 0) return;
    } else {
      return;
    }
  }
}

namespace {

// While the terminal is taken, what goes to stderr on it (a message before a crash, a
// printer command's complaint) is kept, and written out once the terminal is given back.
void HoldStderr(Tty::Shared* s) {
  struct stat err {}, out {};
  // Holds stderr only when it is a terminal and the same device as the output; a stderr redirected
  // to a file keeps flowing there.
  if (s->stderr_held >= 0 || !::isatty(2) || ::fstat(2, &err) != 0 || ::fstat(s->out, &out) != 0 ||
      err.st_rdev != out.st_rdev)
    return;
  int held = ::memfd_create("stderr", MFD_CLOEXEC);
  if (held < 0) return;
  int saved = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
  // dup2 leaves descriptor 2 without the close-on-exec flag, so a child process started meanwhile
  // also writes into the memory file.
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

// How long the answer to a status request is waited for: a terminal that gives none costs
// this at the end.
constexpr int kStatusWaitMs = 300;

int64_t MonotonicMs() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Asks the terminal for its status, then reads and drops input until the answer has come, or
// the time is up. Safe in a signal handler.
void AwaitStatusAnswer(Tty::Shared* s) {
  WriteAll(s->out, kStatusRequest, sizeof kStatusRequest - 1);
  const int64_t end = MonotonicMs() + kStatusWaitMs;
  StatusAnswerScan scan;
  char buf[512];
  for (;;) {
    const int64_t left = end - MonotonicMs();
    if (left <= 0) return;
    pollfd pfd{s->in, POLLIN, 0};
    const int r = ::poll(&pfd, 1, int(left));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0 || !(pfd.revents & POLLIN)) return;
    const ssize_t n = ::read(s->in, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return;
    if (scan.Feed(buf, size_t(n)) != 0) return;
  }
}

}  // namespace

void DropInput(Tty::Shared* s) {
  if (s->mouse_on) {
    WriteAll(s->out, s->mouse_off.data(), s->mouse_off.size());
    s->mouse_on = 0;
    AwaitStatusAnswer(s);
  }
  ::tcflush(s->in, TCIFLUSH);
}

void WriteUndoAndLeave(Tty::Shared* s) {
  const std::string& u = s->undo[s->undo_index.load()];
  WriteAll(s->out, u.data(), u.size());
  WriteAll(s->out, s->leave.data(), s->leave.size());
}

void Restore(Tty::Shared* s, bool with_exit_text) {
  DropInput(s);
  WriteUndoAndLeave(s);
  if (with_exit_text) {
    const std::string& t = s->exit_text[s->exit_index.load()];
    WriteAll(s->out, t.data(), t.size());
  }
  ::tcsetattr(s->in, TCSANOW, &s->saved);
  s->taken = 0;
  ReleaseStderr(s);
}

bool EnterRaw(Tty::Shared* s) {
  if (::tcsetattr(s->in, TCSANOW, &s->raw) != 0) return false;
  s->taken = 1;
  WriteAll(s->out, s->enter.data(), s->enter.size());
  HoldStderr(s);
  return true;
}

Tty::Tty(int in_fd, int out_fd, std::string enter, std::string leave) : s_(std::make_unique<Shared>()) {
  s_->in = in_fd;
  s_->out = out_fd;
  s_->enter = std::move(enter);
  s_->leave = std::move(leave);
}

Tty::~Tty() {
  // After a stop, taken is 0 while the slot still points here; GiveBack then only removes the
  // handlers and empties the slot.
  if (s_->taken || ActiveTty().load() == s_.get()) GiveBack({});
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
  if (!ActiveTty().compare_exchange_strong(expected, s_.get())) return false;  // one terminal a process
  InstallTerminalSignals();
  if (!EnterRaw(s_.get())) {
    RemoveTerminalSignals();
    ActiveTty().store(nullptr);
    return false;
  }
  Tap(s_->enter);
  return true;
}

void Tty::GiveBack(std::string_view after) {
  if (ActiveTty().load() != s_.get()) return;
  if (s_->taken) {
    DropInput(s_.get());
    WriteUndoAndLeave(s_.get());
    WriteAll(s_->out, after.data(), after.size());
    if (tap_) Tap(s_->undo[s_->undo_index.load()] + s_->leave + std::string(after));
    ::tcsetattr(s_->in, TCSADRAIN, &s_->saved);
    s_->taken = 0;
    ReleaseStderr(s_.get());
  }
  RemoveTerminalSignals();
  ActiveTty().store(nullptr);
}

bool Tty::taken() const { return s_->taken; }

void Tty::Write(std::string_view bytes) {
  if (!s_->taken) return;
  WriteAll(s_->out, bytes.data(), bytes.size());
  Tap(bytes);
}

void Tty::MouseOn(std::string_view on, std::string off) {
  if (!s_->taken) return;
  if (!s_->mouse_on) s_->mouse_off = std::move(off);  // never changed while a handler may read it
  WriteAll(s_->out, on.data(), on.size());
  s_->mouse_on = 1;
}

bool Tty::InputReady() const {
  pollfd pfd{s_->in, POLLIN, 0};
  return ::poll(&pfd, 1, 0) > 0 && (pfd.revents & POLLIN);
}

int Tty::Read(char* buf, int size, int timeout_ms) {
  pollfd pfd{s_->in, POLLIN, 0};
  int r = ::poll(&pfd, 1, timeout_ms);
  if (r < 0) return errno == EINTR ? 0 : -1;
  if (r == 0) return 0;
  // A hang-up counts as the end only when no input is pending, so the last bytes are still read.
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
  // Fills the idle copy first and then flips the index: with index 0, slot 1 is written and the
  // index becomes 1.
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
    if (EnterRaw(s_.get())) Tap(s_->enter);
  } else if (s_->taken) {
    // Stopped from outside (SIGSTOP): a shell may have set its own terminal modes meanwhile.
    ::tcsetattr(s_->in, TCSANOW, &s_->raw);
  }
  return true;
}

}  // namespace pc::term
