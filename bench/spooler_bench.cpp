// The resident spooler's queue: a status read of a full queue of 32 and one submit (lock, write,
// flush to disk, rename), beside `cat` of the state file, which is how a user reads it; and 32
// files submitted to a CUPS scheduler started for the benchmark, beside `lp` of the same files.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/headless/headless.h"
#include "platform/machine.h"
#include "spooler/print_queue.h"
#include "tests/support/cups_scheduler.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

struct Fixture {
  // state_top: where the state folder goes (the disk of the temporary folder, or a tmpfs).
  explicit Fixture(const fs::path& state_top) {
    root = fs::temp_directory_path() / ("spooler_bench_" + std::to_string(getpid()));
    state = state_top / ("spooler_bench_state_" + std::to_string(getpid()));
    fs::create_directories(root / "c" / "REPORTS");
    for (int i = 0; i < 33; ++i) std::ofstream(root / "c" / "REPORTS" / ("JAN" + std::to_string(i) + ".TXT")) << i;
    pc::Settings s;
    s.drive_c = (root / "c").string();
    s.state_home = state.string();
    s.spooler_queue = 32;
    machine = std::make_unique<pc::Machine>(s, pc::MakeVirtualClock());
    presenter = std::make_unique<pc::HeadlessPresenter>(std::vector<pc::ScriptEvent>{}, out);
    machine->SetPresenter(presenter.get());
    console = std::make_unique<Console>(*machine);
    state_file = (state / "textsuite" / "print-queue").string();
  }
  ~Fixture() {
    console.reset();
    machine->SetPresenter(nullptr);
    fs::remove_all(root);
    fs::remove_all(state);
  }
  void Fill(int n) {
    int error = 0;
    PrintQueueCancelAll(*console, error);
    for (int i = 0; i < n; ++i) {
      std::string spec = "C:\\REPORTS\\JAN" + std::to_string(i) + ".TXT";
      int count = 0;
      PrintQueueSubmit(*console, spec, count, error);
    }
  }
  fs::path root, state;
  std::string state_file;
  std::ostringstream out;
  std::unique_ptr<pc::Machine> machine;
  std::unique_ptr<pc::HeadlessPresenter> presenter;
  std::unique_ptr<Console> console;
};

Fixture& Shared() {
  static Fixture f(fs::temp_directory_path());
  return f;
}

// The same with the state folder on a tmpfs: the cost without the disk's flush.
Fixture& InMemory() {
  static Fixture f("/dev/shm");
  return f;
}

// PrintQueueList on a queue of 32: status (lock, read, copy), the 32 entries read, end of status.
void BM_StatusOfAFullQueue(benchmark::State& state) {
  Fixture& f = Shared();
  f.Fill(32);
  std::array<std::string, 33> names;
  int count = 0, error = 0;
  for (auto _ : state) PrintQueueList(*f.console, names, count, error);
  state.counters["files"] = count;
  if (count != 32 || error != 0) state.SkipWithError("the queue is not full");
}

// One submit of one file through INT 2Fh: the packet, the name resolved, lock, write, fsync,
// rename. The queue is emptied between the timed calls.
void BM_SubmitOneFile(benchmark::State& state) {
  Fixture& f = state.range(0) ? InMemory() : Shared();
  f.Fill(0);
  pc::Memory& mem = f.machine->memory();
  const std::string name = "C:\\REPORTS\\JAN32.TXT";
  mem.SetBytes(0x5000, 0x100, name + '\0');
  mem.SetBytes(0x5000, 0, std::string("\0\x00\x01\x00\x50", 5));
  for (auto _ : state) {
    pc::Regs r;
    r.ax = 0x0101;
    r.ds = 0x5000;
    r.dx = 0;
    f.machine->Interrupt(0x2F, r);
    if (r.carry()) state.SkipWithError("submit failed");
    state.PauseTiming();
    r = pc::Regs{};
    r.ax = 0x0103;
    f.machine->Interrupt(0x2F, r);
    state.ResumeTiming();
  }
}

// What a user runs to see the queue: cat of the state file of 32 entries, to /dev/null.
void BM_CatTheStateFile(benchmark::State& state) {
  Fixture& f = Shared();
  f.Fill(32);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::string path = f.state_file;
  char* argv[] = {const_cast<char*>("cat"), path.data(), nullptr};
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawnp(&pid, "cat", &fa, nullptr, argv, environ) != 0) state.SkipWithError("no cat");
    int status = 0;
    waitpid(pid, &status, 0);
  }
  posix_spawn_file_actions_destroy(&fa);
}

// A scheduler with a held destination, and a machine whose spooler uses it.
struct CupsFixture {
  CupsFixture() {
    if (!cupsd.ok() || !cupsd.AddHeldDestination("LASER")) return;
    setenv("HOME", cupsd.home().c_str(), 1);
    root = fs::temp_directory_path() / ("spooler_bench_cups_" + std::to_string(getpid()));
    fs::create_directories(root / "REPORTS");
    for (int i = 0; i < 32; ++i) std::ofstream(root / "REPORTS" / ("JAN" + std::to_string(i) + ".TXT")) << i << "\n";
    pc::Settings s;
    s.drive_c = root.string();
    s.spooler_cups = "LASER";
    s.cups_server = cupsd.server();
    s.spooler_queue = 32;
    machine = std::make_unique<pc::Machine>(s, pc::MakeVirtualClock());
    presenter = std::make_unique<pc::HeadlessPresenter>(std::vector<pc::ScriptEvent>{}, out);
    machine->SetPresenter(presenter.get());
    console = std::make_unique<Console>(*machine);
  }
  ~CupsFixture() {
    console.reset();
    if (machine) machine->SetPresenter(nullptr);
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  cupstest::Scheduler cupsd;
  fs::path root;
  std::ostringstream out;
  std::unique_ptr<pc::Machine> machine;
  std::unique_ptr<pc::HeadlessPresenter> presenter;
  std::unique_ptr<Console> console;
};

CupsFixture& Scheduler() {
  static CupsFixture f;
  return f;
}

// PrintQueueSubmit of a spec matching 32 files: 32 jobs, each looked up, counted and sent.
void BM_Submit32ToCups(benchmark::State& state) {
  CupsFixture& f = Scheduler();
  if (!f.console) {
    state.SkipWithError(("no scheduler: " + f.cupsd.why()).c_str());
    return;
  }
  int count = 0, error = 0;
  for (auto _ : state) {
    std::string spec = "C:\\REPORTS\\*.TXT";
    PrintQueueSubmit(*f.console, spec, count, error);
    if (count != 32 || error != 0) state.SkipWithError("not 32 jobs");
    state.PauseTiming();
    f.cupsd.Sh("cancel -a LASER");
    state.ResumeTiming();
  }
}

// The same 32 files with one `lp` each, as a shell loop would send them.
void BM_Lp32ToCups(benchmark::State& state) {
  CupsFixture& f = Scheduler();
  if (!f.console) {
    state.SkipWithError(("no scheduler: " + f.cupsd.why()).c_str());
    return;
  }
  const std::string loop = "for f in " + cupstest::Quote(f.root.string()) + "/REPORTS/*.TXT; do lp -d LASER -t \"$f\" \"$f\" >/dev/null || exit 1; done";
  for (auto _ : state) {
    if (f.cupsd.Sh("sh -c " + cupstest::Quote(loop)) != 0) state.SkipWithError("lp failed");
    state.PauseTiming();
    f.cupsd.Sh("cancel -a LASER");
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(BM_Submit32ToCups)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Lp32ToCups)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StatusOfAFullQueue)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SubmitOneFile)->Arg(0)->Arg(1)->ArgName("tmpfs")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CatTheStateFile)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
