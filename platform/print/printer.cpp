// The LPT1 device and INT 17h: a file, a command fed through a pipe, or no printer at all.
#include "platform/print/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "platform/core/signals.h"

extern char** environ;

namespace pc {

Printer::Printer(std::optional<std::string> target, double write_timeout_seconds, std::string shell)
    : target_(std::move(target)), timeout_ms_(int(write_timeout_seconds * 1000)), shell_(std::move(shell)) {
  if (target_ && target_->empty()) target_.reset();
}

Printer::~Printer() { Close(); }

bool Printer::StartCommand(const std::string& command) {
  int p[2];
  if (pipe2(p, O_CLOEXEC) != 0) return false;
  // The command is the user's own setting, run with the user's shell as the user.
  std::string sh = !shell_.empty() && shell_[0] == '/' && access(shell_.c_str(), X_OK) == 0 ? shell_ : "/bin/sh";
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, p[0], STDIN_FILENO);
  // Its output would land on the program's screen; only its error messages are kept.
  posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  // A process group of its own, so Ctrl+C or a hang-up meant for the program does not kill
  // the command before it has printed what it was given; no signal blocked (the program
  // blocks SIGPIPE around its writes).
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
  const char* argv[] = {sh.c_str(), "-c", command.c_str(), nullptr};
  pid_t pid = -1;
  int rc = posix_spawn(&pid, sh.c_str(), &fa, &attr, const_cast<char**>(argv), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&fa);
  close(p[0]);
  if (rc != 0) {
    close(p[1]);
    return false;
  }
  fcntl(p[1], F_SETFL, fcntl(p[1], F_GETFL) | O_NONBLOCK);  // the poll above each write waits
  child_ = pid;
  fd_ = p[1];
  return true;
}

bool Printer::Start() {
  if (fd_ >= 0) return true;
  if (!target_) return false;
  const std::string& t = *target_;
  if (t[0] == '|') return StartCommand(t.substr(1));
  // Non-blocking open: a FIFO without a reader is an I/O error, not a hang.
  fd_ = open(t.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd_ < 0) return false;
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  return true;
}

uint8_t Printer::Status() {
  if (!target_) return lpt::kTimeOut;  // nothing attached: time-out, not selected
  const std::string& t = *target_;
  if (fd_ >= 0) {
    struct pollfd pfd = {fd_, POLLOUT, 0};
    if (poll(&pfd, 1, 0) == 1 && (pfd.revents & (POLLERR | POLLHUP))) return lpt::kIoError;
    return pfd.revents & POLLOUT ? lpt::kReady : lpt::kSelected;  // busy while it takes nothing
  }
  if (t[0] == '|') return lpt::kReady;  // the command starts at the first byte
  // A file target not opened yet: ready when it could be written, without creating it.
  struct stat st {};
  if (stat(t.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode) || access(t.c_str(), W_OK) != 0) return lpt::kIoError;
    return lpt::kReady;
  }
  size_t slash = t.rfind('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : t.substr(0, slash);
  return access(dir.c_str(), W_OK | X_OK) == 0 ? lpt::kReady : lpt::kIoError;
}

uint8_t Printer::Print(uint8_t byte) {
  if (!target_) return lpt::kTimeOut;
  if (!Start()) return lpt::kIoError;
  // A command that quit makes the write fail with EPIPE; its SIGPIPE must not end the program.
  sigset_t pipe_set, old_set;
  sigemptyset(&pipe_set);
  sigaddset(&pipe_set, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_set, &old_set);
  uint8_t status = lpt::kReady;
  for (;;) {
    struct pollfd pfd = {fd_, POLLOUT, 0};
    int ready = poll(&pfd, 1, timeout_ms_);
    if (ready == 0 || (ready < 0 && errno == EINTR && EndingMarked())) {
      status = lpt::kTimeOut;  // a printer that takes nothing for so long is off-line
      break;
    }
    if (ready < 0 && errno == EINTR) continue;
    ssize_t n = write(fd_, &byte, 1);
    if (n == 1) break;
    if (n < 0 && errno == EINTR && EndingMarked()) {
      status = lpt::kTimeOut;
      break;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0 && errno == EPIPE && !sigismember(&old_set, SIGPIPE)) {
      sigset_t pending;
      sigpending(&pending);
      int sig = 0;
      if (sigismember(&pending, SIGPIPE)) sigwait(&pipe_set, &sig);
    }
    Close();
    status = lpt::kIoError;
    break;
  }
  pthread_sigmask(SIG_SETMASK, &old_set, nullptr);
  CheckStop();  // a signal that cut the wait short ends the run here
  return status;
}

void Printer::Close(const std::function<void()>& waiting) {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (child_ > 0) {
    int st = 0;
    pid_t done = 0;
    if (waiting) {  // a command that is slow to end is said to be waited for, once
      for (int tries = 0; tries < 100 && done == 0 && !EndingMarked(); ++tries) {
        done = waitpid(child_, &st, WNOHANG | WUNTRACED);
        if (done == 0) usleep(10000);
      }
      if (done == 0 && !EndingMarked()) waiting();
    }
    while (done != child_ && !EndingMarked() && (done = waitpid(child_, &st, WUNTRACED)) < 0 && errno == EINTR) {
    }
    if (done != child_ && EndingMarked()) {
      // A signal ended the wait: the command, in its process group of its own, goes on with
      // what it was given.
      command_failure_ = "was left running: a signal ended the wait for it";
      child_ = -1;
      return;
    }
    if (WIFSTOPPED(st)) {
      // Outside the terminal's foreground, a command that wants the terminal is stopped: it
      // would wait for ever, so it is ended and reported.
      kill(-child_, SIGKILL);
      kill(-child_, SIGCONT);
      while (waitpid(child_, &st, 0) < 0 && errno == EINTR) {
      }
      command_failure_ = "was stopped: it wanted the terminal";
      child_ = -1;
      return;
    }
    child_ = -1;
    if (WIFEXITED(st) && WEXITSTATUS(st) != 0)
      command_failure_ = "exited with status " + std::to_string(WEXITSTATUS(st));
    else if (WIFSIGNALED(st) && WTERMSIG(st) != SIGPIPE)
      command_failure_ = "was ended by signal " + std::to_string(WTERMSIG(st));
  }
}

namespace {

// What the user is told, once, when a program prints and no printer is attached.
constexpr const char* kNoPrinterNotice =
    "no printer is attached to LPT1; to print, set PC_LPT1 to a file (PC_LPT1=FILE) or to a command "
    "(PC_LPT1='|lp')";

}  // namespace

void Int17(Printer& printer, Regs& r, Diagnostics& diagnostics) {
  const uint8_t fn = r.ah();
  if (fn > 2) return;
  if (r.dx != 0) {  // only LPT1 is attached
    r.set_ah(lpt::kTimeOut);
    return;
  }
  if (fn == 0) {
    r.set_ah(printer.Print(r.al()));
    // The screen stays as the program draws it; the user learns why nothing prints.
    if (printer.TakeUnattachedNotice()) diagnostics.Say(kNoPrinterNotice);
  } else {
    r.set_ah(printer.Status());
  }
}

}  // namespace pc
