// The spooler on a real CUPS scheduler of the test's own (PC_SPOOLER=cups:NAME): jobs titled
// with their DOS names, cancels from the shell and from the toolkit, a full queue, a destination
// that rejects jobs, a scheduler that is gone, and qltdemo from start to end.
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>

#include "platform/print/cups_queue.h"
#include "support/cups_scheduler.h"
#include "support/fake_scheduler.h"
#include "support/dos_tree.h"
#include "spooler/print_queue.h"
#include "spooler/qltdemo.h"
#include "support/test_support.h"

namespace {

using Names = std::vector<std::string>;

class Cups : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!cupsd.ok()) GTEST_SKIP() << cupsd.why();
    ASSERT_TRUE(cupsd.AddHeldDestination("LASER"));
    // The client library of this process: no lpoptions of the user's, no default from the
    // environment.
    setenv("HOME", cupsd.home().c_str(), 1);
    unsetenv("PRINTER");
    unsetenv("LPDEST");
    tree.Dir("X");
    for (const char* f : {"X/A.TXT", "X/B.TXT", "X/C.TXT"}) tree.File(f, std::string("text of ") + f + "\n");
  }
  std::unique_ptr<Rig> Boot(const std::string& spooler = "cups:LASER", const std::string& queue = "10",
                            const std::string& server = "") {
    auto rig = std::make_unique<Rig>("", std::map<std::string, std::string>{{"PC_DRIVE_C", tree.root()},
                                                                            {"XDG_STATE_HOME", state.root()},
                                                                            {"PC_SPOOLER", spooler},
                                                                            {"PC_SPOOLER_QUEUE", queue},
                                                                            {"CUPS_SERVER", server.empty() ? cupsd.server() : server}});
    said.clear();
    rig->m().SetDiagnostics([this](const std::string& line) { said.push_back(line); });
    return rig;
  }
  Names List(Console& c) {
    std::array<std::string, 33> names;
    int count = 0, error = -1;
    PrintQueueList(c, names, count, error);
    EXPECT_EQ(error, 0);
    return Names(names.begin() + 1, names.begin() + 1 + count);
  }
  // The titles of the destination's pending jobs as the scheduler keeps them; with
  // `kilobytes`, each followed by the size of its document(s) ("C:\\X\\A.TXT 1").
  Names Titles(bool kilobytes = false) {
    cupsSetServer(cupsd.server().c_str());
    cups_job_t* jobs = nullptr;
    int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "LASER", 0, CUPS_WHICHJOBS_ACTIVE);
    Names t;
    for (int i = 0; i < n; ++i)
      t.push_back(jobs[i].title + (kilobytes ? " " + std::to_string(jobs[i].size) : std::string()));
    cupsFreeJobs(n, jobs);
    std::sort(t.begin(), t.end());
    return t;
  }

  // The port of the test's scheduler, for a fake one to pass requests on to.
  int Port() const { return std::stoi(cupsd.server().substr(cupsd.server().find(':') + 1)); }

  cupstest::Scheduler cupsd;
  DosTree tree, state;
  std::vector<std::string> said;
};

TEST_F(Cups, SubmittedFilesAreJobsTitledWithTheirDosNames) {
  auto rig = Boot();
  Console& c = rig->c();
  EXPECT_EQ(PrintQueueInstalled(c), -1);
  std::string spec = "C:\\X\\*.TXT";
  int count = 0, error = -1;
  PrintQueueSubmit(c, spec, count, error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(cupsd.Jobs("LASER").size(), 3u);
  EXPECT_EQ(Titles(), (Names{"C:\\X\\A.TXT", "C:\\X\\B.TXT", "C:\\X\\C.TXT"}));
  EXPECT_EQ(List(c), (Names{"C:\\X\\A.TXT", "C:\\X\\B.TXT", "C:\\X\\C.TXT"}));
  EXPECT_FALSE(std::filesystem::exists(state.Path("textsuite/print-queue"))) << "the local queue is not used";
  EXPECT_TRUE(said.empty());

  // cancel from the shell: gone from the next read.
  ASSERT_EQ(cupsd.Sh("cancel " + cupsd.Jobs("LASER")[1]), 0);
  EXPECT_EQ(List(c), (Names{"C:\\X\\A.TXT", "C:\\X\\C.TXT"}));

  // A job of lp's own shows its title with what DOS does not allow as "_"; a cancel by name
  // passes it by, a cancel of what is not queued is code 2.
  ASSERT_EQ(cupsd.Sh("lp -d LASER -t 'q|report 2026' " + cupstest::Quote(tree.Path("X/A.TXT"))), 0);
  EXPECT_EQ(List(c), (Names{"C:\\X\\A.TXT", "C:\\X\\C.TXT", "q_report_2026"}));
  PrintQueueCancel(c, "c:\\x\\a*.*", error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(Titles(), (Names{"C:\\X\\C.TXT", "q|report 2026"}));
  PrintQueueCancel(c, "C:\\X\\A.TXT", error);
  EXPECT_EQ(error, 2);
  PrintQueueCancelAll(c, error);
  EXPECT_EQ(error, 0);
  EXPECT_TRUE(cupsd.Jobs("LASER").empty());
  EXPECT_EQ(List(c), Names{});
}

TEST_F(Cups, TheDefaultDestinationAndAFullQueue) {
  auto rig = Boot("cups", "2");
  std::string spec = "C:\\X\\";
  int count = 0, error = -1;
  PrintQueueSubmit(rig->c(), spec, count, error);
  EXPECT_EQ(error, 8);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(cupsd.Jobs("LASER").size(), 2u);
  EXPECT_TRUE(said.empty());
}

TEST_F(Cups, ADestinationThatRejectsJobs) {
  ASSERT_EQ(cupsd.Sh("cupsreject -r 'closed for the day' LASER"), 0);
  auto rig = Boot();
  std::string spec = "C:\\X\\*.TXT";
  int count = 0, error = -1;
  PrintQueueSubmit(rig->c(), spec, count, error);
  EXPECT_EQ(error, 8);
  EXPECT_EQ(count, 0);
  // The scheduler's own status text.
  EXPECT_EQ(said, Names{"print service: \"LASER\" at " + cupsd.server() +
                        " did not take C:\\X\\A.TXT: Destination \"LASER\" is not accepting jobs."});
  EXPECT_TRUE(cupsd.Jobs("LASER").empty());
}

TEST_F(Cups, AMissingDestinationOrSchedulerIsNotInstalled) {
  auto rig = Boot("cups:NOPE");
  EXPECT_EQ(PrintQueueInstalled(rig->c()), 0);
  EXPECT_EQ(said, Names{"print service: destination \"NOPE\" not found at " + cupsd.server()});

  rig = Boot();
  EXPECT_EQ(PrintQueueInstalled(rig->c()), -1);
  cupsd.Stop();
  // Gone after the installation check: code 5, never 8, and nothing reported as queued.
  std::string spec = "C:\\X\\*.TXT";
  int count = 0, error = -1;
  PrintQueueSubmit(rig->c(), spec, count, error);
  EXPECT_EQ(error, 16);  // the submit's own installation check finds it gone
  pc::Regs r;
  rig->m().memory().SetBytes(0x5000, 0x100, std::string("C:\\X\\A.TXT") + '\0');
  rig->m().memory().SetBytes(0x5000, 0, std::string("\0\x00\x01\x00\x50", 5));
  r.ax = 0x0101;
  r.ds = 0x5000;
  rig->m().Interrupt(0x2F, r);
  EXPECT_TRUE(r.carry());
  EXPECT_EQ(r.al(), 5);
  EXPECT_EQ(said, Names{"print service: cannot reach the scheduler at " + cupsd.server() +
                        " for \"LASER\": connection refused"})
      << "one line, said once";
}

// A scheduler that stops answering midway, or closes the connection: each line names the
// scheduler and the destination and says what failed, never an errno of some other call.
TEST_F(Cups, EveryFailureOfTheServiceSaysWhatFailed) {
  ASSERT_EQ(cupsd.Sh("lp -d LASER -t 'C:\\X\\A.TXT' " + cupstest::Quote(tree.Path("X/A.TXT"))), 0);
  const std::string job = cupsd.Jobs("LASER").at(0).substr(6);  // "LASER-12": 12
  const int real = Port();
  using Then = cupstest::FakeScheduler::Then;
  // Each call connects afresh and looks the destination up (one request) before it lists the
  // jobs (a second) and submits or cancels (a third).
  struct Case {
    uint8_t function;
    Then then;
    int pass;
    std::string said;  // after "print service: ", with S for the scheduler
    std::string spooler = "cups:LASER";
  } cases[] = {
      {0x00, Then::Close, 0, "cannot look up \"LASER\" at S: the scheduler closed the connection"},
      {0x00, Then::Close, 0, "cannot find the default destination at S: the scheduler closed the connection", "cups"},
      {0x04, Then::Silent, 1, "cannot list the jobs of \"LASER\" at S: no answer within 5 seconds"},
      {0x01, Then::Close, 2, "\"LASER\" at S did not take C:\\X\\B.TXT: the scheduler closed the connection"},
      {0x02, Then::Close, 2, "cannot cancel job " + job + " of \"LASER\" at S: the scheduler closed the connection"},
  };
  for (const Case& k : cases) {
    cupstest::FakeScheduler fake(k.then, k.pass, real);
    ASSERT_TRUE(fake.ok());
    auto rig = Boot(k.spooler, "10", fake.server());
    pc::Regs r;
    r.ax = uint16_t(0x0100 | k.function);
    const std::string name = k.function == 0x01 ? "C:\\X\\B.TXT" : "C:\\X\\A.TXT";
    rig->m().memory().SetBytes(0x5000, 0x100, name + '\0');
    rig->m().memory().SetBytes(0x5000, 0, std::string("\0\x00\x01\x00\x50", 5));
    r.ds = 0x5000;
    r.dx = k.function == 0x02 ? 0x100 : 0;
    rig->m().Interrupt(0x2F, r);
    if (k.function == 0x00) EXPECT_EQ(r.al(), 0x00) << k.said;
    else EXPECT_EQ(r.carry() ? r.al() : 0, 5) << k.said;
    std::string want = "print service: " + k.said;
    want.replace(want.find(" S"), 2, " " + fake.server());
    EXPECT_EQ(said, Names{want});
  }
  EXPECT_EQ(cupsd.Jobs("LASER").size(), 1u) << "nothing printed, nothing cancelled";
}

// A large file over a slow link: the scheduler takes it for longer than 5 seconds, bit by bit,
// and answers once it has it all, so the submit waits on and the job is queued once, whole. A
// scheduler that stops taking it midway is given up after 5 seconds of silence: the submit
// fails, saying so, and the job made for it goes again, so that nothing half sent stays queued.
TEST_F(Cups, ALargeFileIsWaitedForWhileItIsTaken) {
  // Text that does not compress, as the client library may compress what it sends.
  std::string text(1280 << 10, ' ');
  uint32_t seed = 1;
  for (char& ch : text) ch = char('a' + (seed = seed * 1103515245 + 12345) % 26);
  tree.File("X/BIG.TXT", text);
  using Then = cupstest::FakeScheduler::Then;
  struct Case {
    Then then;
    int error, count;
    std::string said;  // after "print service: ", with S for the scheduler; "" for none
    Names jobs;        // the destination's jobs afterwards, each with its kilobytes
  } cases[] = {
      {Then::Slow, 0, 1, "", {"C:\\X\\BIG.TXT 1280"}},
      {Then::Stall, 5, 0, "\"LASER\" at S did not take C:\\X\\BIG.TXT: no answer within 5 seconds", {}},
  };
  for (const Case& k : cases) {
    ASSERT_EQ(cupsd.Sh("cancel -a LASER"), 0);
    // The look-up and the list pass at once; the job's own requests go slowly, or stop.
    cupstest::FakeScheduler fake(k.then, 2, Port());
    ASSERT_TRUE(fake.ok());
    auto rig = Boot("cups:LASER", "10", fake.server());
    std::string spec = "C:\\X\\BIG.TXT";
    int count = -1, error = -1;
    const auto start = std::chrono::steady_clock::now();
    PrintQueueSubmit(rig->c(), spec, count, error);
    EXPECT_GT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "longer than the limit";
    std::string want = k.said.empty() ? "" : "print service: " + k.said;
    if (!want.empty()) want.replace(want.find(" S "), 3, " " + fake.server() + " ");
    EXPECT_EQ(said, want.empty() ? Names{} : Names{want});
    EXPECT_EQ(error, k.error) << want;
    EXPECT_EQ(count, k.count) << want;
    EXPECT_EQ(Titles(true), k.jobs) << want;
  }
}

TEST_F(Cups, QltdemoFromStartToEnd) {
  RunOptions o;
  o.env = {{"PC_DRIVE_C", tree.root()}, {"XDG_STATE_HOME", state.root()}, {"PC_SPOOLER", "cups:LASER"},
           {"CUPS_SERVER", cupsd.server()}};
  const std::string to_cancel = "  X\\A.TXT\n  X\\*.TXT\n ";
  RunResult r = RunInProcess(QltdemoProgram(), to_cancel, o);
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(LineOf(r.dump, 4).substr(0, 25), "List of 4  queued files: ");
  EXPECT_EQ(cupsd.Jobs("LASER").size(), 4u);  // seen while the demo waits

  ASSERT_EQ(cupsd.Sh("cancel -a LASER"), 0);
  r = RunInProcess(QltdemoProgram(), to_cancel + "C:\\X\\B.TXT\n   ", o);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(LineOf(r.dump, 7).substr(0, 9), "    NONE!");
  EXPECT_EQ(LineOf(r.dump, 8).substr(0, 39), "         GoodBye from the QUILLET demo!");
  EXPECT_TRUE(cupsd.Jobs("LASER").empty());
  EXPECT_EQ(r.err, "");
}

// A scheduler that takes the connection and never answers: the call gives up after 5 seconds.
TEST(CupsSilent, ASchedulerThatNeverAnswersIsNotInstalled) {
  cupstest::FakeScheduler silent(cupstest::FakeScheduler::Then::Silent);
  ASSERT_TRUE(silent.ok());
  DosTree state;
  Rig rig("", {{"PC_SPOOLER", "cups:LASER"}, {"XDG_STATE_HOME", state.root()}, {"CUPS_SERVER", silent.server()}});
  std::vector<std::string> said;
  rig.m().SetDiagnostics([&](const std::string& line) { said.push_back(line); });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(PrintQueueInstalled(rig.c()), 0);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::seconds(5)) << "as long as the line says";
  EXPECT_LT(waited, std::chrono::seconds(8)) << "not the client library's own minute";
  EXPECT_EQ(said, std::vector<std::string>{"print service: cannot look up \"LASER\" at " + silent.server() +
                                            ": no answer within 5 seconds"});
}

// Nothing listens on the port: the connection is refused, and the line says so.
TEST(CupsRefused, AConnectionRefusedIsSaidAsSuch) {
  DosTree state;
  Rig rig("", {{"PC_SPOOLER", "cups:LASER"}, {"XDG_STATE_HOME", state.root()}, {"CUPS_SERVER", "127.0.0.1:1"}});
  std::vector<std::string> said;
  rig.m().SetDiagnostics([&](const std::string& line) { said.push_back(line); });
  EXPECT_EQ(PrintQueueInstalled(rig.c()), 0);
  EXPECT_EQ(said, std::vector<std::string>{
                      "print service: cannot reach the scheduler at 127.0.0.1:1 for \"LASER\": connection refused"});
}

TEST(CupsTitles, AsTheQueueShowsThem) {
  struct Case {
    std::string title, shown;
  } cases[] = {
      {"C:\\REPORTS\\JAN.TXT", "C:\\REPORTS\\JAN.TXT"},
      {"q|report 2026", "q_report_2026"},
      {"C:\\A B.TXT", "C__A_B.TXT"},
      {std::string(70, 'x'), std::string(63, 'x')},
      {"", "LASER-7"},
      {"r\xC3\xA9sum\xC3\xA9.pdf", "r__sum__.pdf"},
  };
  for (const Case& c : cases) EXPECT_EQ(pc::ShownJobTitle(c.title, "LASER", 7), c.shown) << c.title;
}

}  // namespace
