// How a run ends: a signal that asks it to end closes it as any end (files written and closed),
// a crash or a second signal ends the process at once, running out of memory is error 7.
#include "console/runner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>

#include "console/channel.h"
#include "console/files.h"
#include "console/screen.h"
#include "support/fake_scheduler.h"
#include "support/tmux_session.h"
#include "support/dos_tree.h"

namespace {

constexpr int kLines = 100;

// Writes 100 lines to LOG.TXT (held back in the DOS view's gathered writes), then does what
// `then` says, then prints: the printed moment is where the machine sees a signal.
Program Writer(ProgramKind kind, std::function<void()> then) {
  return Program{"writer", kind, [then](Console& c) {
                   ConOpen(c, "LOG.TXT", "O", 1);
                   for (int i = 1; i <= kLines; ++i) {
                     ConPrintItem(c, ConFileChannel(c, 1), "line " + std::to_string(i));
                     ConPrintEnd(c, ConFileChannel(c, 1));
                   }
                   then();
                   ConPrint(c, "after");
                   ConNewLine(c);
                   ConPrint(c, "never reached");
                 }};
}

int CountLines(const std::string& text) {
  int n = 0;
  for (char ch : text) n += ch == '\n';
  return n;
}

TEST(RunSignals, AnEndingSignalClosesTheRunAndKeepsWhatWasWritten) {
  struct Case {
    ProgramKind kind;
    int sig;
  } cases[] = {
      {ProgramKind::Screen, SIGTERM}, {ProgramKind::Line, SIGTERM},  {ProgramKind::Screen, SIGINT},
      {ProgramKind::Line, SIGHUP},    {ProgramKind::Screen, SIGUSR1}, {ProgramKind::Line, SIGUSR2},
      {ProgramKind::Screen, SIGALRM}, {ProgramKind::Line, SIGPIPE},   {ProgramKind::Screen, SIGVTALRM},
      {ProgramKind::Line, SIGPROF},   {ProgramKind::Screen, SIGXCPU}, {ProgramKind::Line, SIGXFSZ},
  };
  for (const Case& k : cases) {
    DosTree tree;
    RunResult r = RunInProcess(Writer(k.kind, [&] { raise(k.sig); }), "",
                               {{{"PC_DRIVE_C", tree.root()}}, {}});
    EXPECT_EQ(r.status, 128 + k.sig) << sigabbrev_np(k.sig);
    EXPECT_EQ(CountLines(tree.Read("LOG.TXT")), kLines) << sigabbrev_np(k.sig);
    EXPECT_EQ(r.err, "") << sigabbrev_np(k.sig);
    EXPECT_EQ(r.out.find("never reached"), std::string::npos) << sigabbrev_np(k.sig);
  }
  // The handlers go with the run: the next run starts with no signal noted.
  DosTree tree;
  EXPECT_EQ(RunInProcess(Writer(ProgramKind::Line, [] {}), "", {{{"PC_DRIVE_C", tree.root()}}, {}}).status, 0);
}

TEST(RunSignals, AnEndingSignalWithAHandlerOfTheHostProgramStaysWithIt) {
  static volatile sig_atomic_t seen = 0;
  struct sigaction host {}, before {};
  host.sa_handler = [](int) { seen = 1; };
  sigemptyset(&host.sa_mask);
  ASSERT_EQ(sigaction(SIGALRM, &host, &before), 0);
  DosTree tree;
  RunResult r = RunInProcess(Writer(ProgramKind::Line, [] { raise(SIGALRM); }), "",
                             {{{"PC_DRIVE_C", tree.root()}}, {}});
  struct sigaction after {};
  sigaction(SIGALRM, &before, &after);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(after.sa_handler, host.sa_handler);  // the run put nothing of its own there
}

// Runs the program in a child process; its wait status.
int RunInChild(const Program& p, const std::string& drive) {
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    RunInProcess(p, "", {{{"PC_DRIVE_C", drive}}, {}});
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

TEST(RunSignals, ASecondSignalAndACrashEndTheProcessAtOnce) {
  DosTree tree;
  int twice = RunInChild(Writer(ProgramKind::Line, [] {
                           raise(SIGTERM);
                           raise(SIGTERM);  // before the machine saw the first
                         }),
                         tree.root());
  ASSERT_TRUE(WIFSIGNALED(twice)) << twice;
  EXPECT_EQ(WTERMSIG(twice), SIGTERM);
  for (int sig : {SIGABRT, SIGILL, SIGQUIT}) {
    int status = RunInChild(Writer(ProgramKind::Screen, [sig] { raise(sig); }), tree.root());
    ASSERT_TRUE(WIFSIGNALED(status)) << sigabbrev_np(sig);
    EXPECT_EQ(WTERMSIG(status), sig);
  }
}

TEST(RunSignals, AHeadlessRunWaitingForMoreOfItsKeyScriptEndsAtTheSignal) {
  // The script's pipe stays open with nothing in it: the program waits at its first key.
  const std::string demo = std::string(SUITE_BINARY_DIR) + "/tests/screendemo";
  int keys[2];
  ASSERT_EQ(pipe(keys), 0);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(keys[0], 0);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execl(demo.c_str(), demo.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(keys[0]);
  usleep(300000);
  const auto start = std::chrono::steady_clock::now();
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  close(keys[1]);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
  EXPECT_LT(waited, 2.0);  // at once, not when the script ends
}

// How a process that a test sent one SIGTERM ended.
struct Ended {
  int status = -1;      // its exit status; -1 when it did not exit by itself
  double seconds = 0;   // from the signal to its end
  std::string err;      // its stderr
};

// The state letter of a process (R, S, D, ...), 0 when it is gone.
char StateOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const size_t close = line.rfind(')');
  return close == std::string::npos || close + 2 >= line.size() ? 0 : line[close + 2];
}

// Whether the process has slept for a tenth of a second on end: it waits in a call.
bool Asleep(pid_t pid) {
  for (int i = 0; i < 5; ++i) {
    if (StateOf(pid) != 'S') return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Runs command with sh (stdin and stdout /dev/null, stderr kept; it execs the program, which
// keeps the process), sends it one SIGTERM once `waiting` says it waits (at most 10 seconds
// on), and waits for its end.
Ended TerminateWhenWaiting(const std::string& command, const std::function<bool(pid_t, const std::string&)>& waiting) {
  const std::string err_file = testing::TempDir() + "terminated-" + std::to_string(getpid()) + ".err";
  fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(null, 0);
    dup2(null, 1);
    dup2(err, 2);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  auto read_err = [&] {
    std::ifstream in(err_file);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  for (int i = 0; i < 500 && !waiting(pid, read_err()); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  kill(pid, SIGTERM);
  const auto start = std::chrono::steady_clock::now();
  Ended ended;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(10)) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ended.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  ended.err = read_err();
  std::remove(err_file.c_str());
  return ended;
}

// One SIGTERM ends a program wherever it waits on something outside it, while it runs and
// after its end: status 143, at once, the close path run.
TEST(RunSignals, OneSignalEndsEveryWaitOnTheHost) {
  DosTree tree;
  const std::string bin = std::string(SUITE_BINARY_DIR) + "/";
  const std::string fifo = tree.Path("screen.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  tree.File("TEST.BAS", "LOCK = 5\r\n");
  const std::string pid_file = tree.Path("printer.pid");
  // A scheduler that takes the request and never answers, and another program's lock.
  cupstest::FakeScheduler silent(cupstest::FakeScheduler::Then::Silent);
  ASSERT_TRUE(silent.ok());
  tree.Dir("state/textsuite");
  const int lock = open(tree.Path("state/textsuite/print-queue.lock").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_EQ(flock(lock, LOCK_EX), 0);
  // A report far longer than a pipe holds, to a reader that takes nothing.
  std::string finds;
  for (int i = 0; i < 10000; ++i) finds += "LOCAL = 1\n";
  tree.File("FINDS.BAS", finds);
  const std::string listing = tree.Path("listing.fifo");
  ASSERT_EQ(mkfifo(listing.c_str(), 0600), 0);
  const int reader = open(listing.c_str(), O_RDONLY | O_NONBLOCK);
  const std::string env = "exec env PC_DRIVE_C='" + tree.root() + "' XDG_STATE_HOME='" + tree.Path("state") + "' ";
  struct Case {
    const char* what;
    std::string command;
    std::function<bool(pid_t, const std::string&)> waiting;
    std::string err;
  } cases[] = {
      {"the screen dump to a FIFO nobody reads", env + "PC_KEYS='Ann{Enter}' PC_SCREEN='" + fifo + "' " + bin + "greet/greet",
       [](pid_t pid, const std::string&) { return Asleep(pid); },
       "greet: PC_SCREEN=" + fifo + ": the screen could not be written: a signal ended the wait (Terminated)\n"},
      {"a printer command that does not end",
       "cd '" + tree.root() + "' && " + env + "PC_KEYS='TEST\nT\nP\nx' PC_LPT1='|echo $$ > " + pid_file +
           "; exec sleep 60' " + bin + "lextrap/lextrap",
       [](pid_t, const std::string& err) { return err.find("waiting for the printer command") != std::string::npos; },
       "lextrap: waiting for the printer command to end\n"
       "lextrap: the printer command was left running: a signal ended the wait for it\n"},
      {"an answer of the print service", env + "PC_KEYS='' PC_SPOOLER=cups:LASER CUPS_SERVER=" + silent.server() + " " +
           bin + "spooler/qltdemo",
       [&](pid_t, const std::string&) { return silent.requests() > 0; }, ""},
      {"another program's lock on the print queue", env + "PC_KEYS='' " + bin + "spooler/qltdemo",
       [](pid_t pid, const std::string&) { return Asleep(pid); }, ""},
      {"a reader of stdout that takes nothing", env + bin + "lextrap/lextrap -d I FINDS.BAS > " + listing,
       [](pid_t pid, const std::string&) { return Asleep(pid); }, ""},
  };
  for (const Case& k : cases) {
    Ended e = TerminateWhenWaiting(k.command, k.waiting);
    EXPECT_EQ(e.status, 128 + SIGTERM) << k.what;
    EXPECT_LT(e.seconds, 2.5) << k.what;
    EXPECT_EQ(e.err, k.err) << k.what;
  }
  close(lock);
  close(reader);
  std::ifstream printer(pid_file);
  if (int command = 0; printer >> command) kill(command, SIGKILL);
}

// In a terminal: the program waiting to write its dump to a FIFO ends at one SIGTERM and the
// shell has its terminal back, as it was.
TEST(RunSignals, TheTerminalIsBackAfterASignalEndedTheWaitForAFifo) {
  if (!tmuxtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  DosTree tree;
  const std::string fifo = tree.Path("screen.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  tmuxtest::Session s("modes=$(stty -g); PC_KEYS='Ann{Enter}' PC_SCREEN=" + fifo + " " + SUITE_BINARY_DIR +
                      "/greet/greet; status=$?; [ \"$(stty -g)\" = \"$modes\" ] && echo 'modes as before'; "
                      "(exit $status)");
  ASSERT_TRUE(s.ok());
  int pid = -1;
  for (int i = 0; i < 250 && (pid < 0 || !Asleep(pid)); ++i) {
    pid = s.ProgramPid();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_GT(pid, 0);
  kill(pid, SIGTERM);
  ASSERT_TRUE(s.WaitFor("exit 143")) << s.Text();
  std::string shown = s.Text();  // the line wraps at the pane's 80 columns
  std::erase(shown, '\n');
  EXPECT_NE(shown.find("greet: PC_SCREEN=" + fifo + ": the screen could not be written: a signal ended the wait"),
            std::string::npos)
      << s.Text();
  EXPECT_NE(shown.find("modes as before"), std::string::npos) << s.Text();
}

TEST(RunErrors, RunningOutOfMemoryIsError7AndTheFilesAreWritten) {
  const std::function<void()> failures[] = {
      [] { throw std::bad_alloc(); },
      [] { std::string().reserve(std::string().max_size() + 1); },  // std::length_error
  };
  for (const auto& fail : failures) {
    for (ProgramKind kind : {ProgramKind::Screen, ProgramKind::Line}) {
      DosTree tree;
      RunResult r = RunInProcess(Writer(kind, fail), "", {{{"PC_DRIVE_C", tree.root()}}, {}});
      EXPECT_EQ(r.status, kStatusError);
      EXPECT_EQ(CountLines(tree.Read("LOG.TXT")), kLines);
      if (kind == ProgramKind::Line) {
        EXPECT_EQ(r.err, "writer: Error 7: Out of memory\n");
      } else {
        EXPECT_NE(r.dump.find("Error 7: Out of memory"), std::string::npos) << r.dump;
      }
    }
  }
}

}  // namespace
