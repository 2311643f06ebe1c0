// How a run ends: a signal that asks it to end closes it as any end (files written and closed),
// a crash or a second signal ends the process at once, running out of memory is error 7.
#include "console/runner.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <csignal>
#include <new>
#include <stdexcept>
#include <string>

#include "console/channel.h"
#include "console/files.h"
#include "console/screen.h"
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
