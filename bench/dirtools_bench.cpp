// Time per call of the three versions of the directory routine on a 255-entry directory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "dirtools/read_dir.h"
#include "platform/headless/headless.h"
#include "platform/machine.h"

namespace fs = std::filesystem;

namespace {

// Compares three directory routines on one shared directory of 255 small files, served as drive C
// of a headless machine. The first benchmark to call Shared builds the fixture, and it lasts until
// the program exits. Each benchmark allocates its result arrays before the timed loop, so only the
// routine's own work is measured, and reports the last entry count.
struct Fixture {
  Fixture() {
    root = fs::temp_directory_path() / ("dirtools_bench_" + std::to_string(getpid()));
    fs::create_directories(root);
    // Names run from FILE1000.TXT to FILE1254.TXT, so each fits the 8.3 form and has the same
    // length.
    for (int i = 0; i < 255; ++i) std::ofstream(root / ("FILE" + std::to_string(1000 + i) + ".TXT")) << i;
    pc::Settings s;
    s.drive_c = root.string();
    machine = std::make_unique<pc::Machine>(s, pc::MakeVirtualClock());
    presenter = std::make_unique<pc::HeadlessPresenter>(std::vector<pc::ScriptEvent>{}, out);
    machine->SetPresenter(presenter.get());
    console = std::make_unique<Console>(*machine);
    // Freshly written files are slower to look up until they reach the disk: every routine is
    // timed on a settled directory.
    ::sync();
    LineArray lines(0, 255);
    int count = 0;
    // These untimed passes keep the first benchmark from paying alone for a cold directory.
    for (int i = 0; i < 50; ++i) ReadDirLinesHoisted(*console, "*.*", lines, count);
  }
  ~Fixture() {
    // The console refers to the machine and goes first; the presenter is detached because,
    // declared later, it is destroyed before the machine.
    console.reset();
    machine->SetPresenter(nullptr);
    fs::remove_all(root);
  }
  fs::path root;
  std::ostringstream out;
  std::unique_ptr<pc::Machine> machine;
  std::unique_ptr<pc::HeadlessPresenter> presenter;
  std::unique_ptr<Console> console;
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

void BM_ReadDirLines(benchmark::State& state) {
  Console& c = *Shared().console;
  LineArray lines(0, 255);
  int count = 0;
  for (auto _ : state) ReadDirLines(c, "*.*", lines, count);
  state.counters["entries"] = count;
}

void BM_ReadDirLinesHoisted(benchmark::State& state) {
  Console& c = *Shared().console;
  LineArray lines(0, 255);
  int count = 0;
  for (auto _ : state) ReadDirLinesHoisted(c, "*.*", lines, count);
  state.counters["entries"] = count;
}

void BM_ReadDirFields(benchmark::State& state) {
  Console& c = *Shared().console;
  // This version fills separate arrays for names, stamps and sizes instead of one array of lines.
  NameArray names(0, 255, 0, 3);
  StampArray stamps(0, 255, 0, 6);
  SizeArray sizes(0, 255);
  int count = 0;
  for (auto _ : state) ReadDirFields(c, "*.*", names, stamps, sizes, count);
  state.counters["entries"] = count;
}

}  // namespace

BENCHMARK(BM_ReadDirLines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadDirLinesHoisted)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadDirFields)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
