// The file picker opened on a directory of 2,000 files, from the call to the list on the screen
// and back after Esc, with `ls` of the same directory timed side by side. The files have short
// names (F0000.TXT) or long ones with one prefix (FILE10000.TXT, each given a mangled name).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/headless/headless.h"
#include "platform/machine.h"
#include "toolkit/filepicker.h"
#include "toolkit/windows.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Fixture {
  explicit Fixture(bool long_names) {
    root = fs::temp_directory_path() / ("filepicker_bench_" + std::to_string(getpid()) + (long_names ? "_long" : ""));
    fs::create_directories(root);
    for (int i = 0; i < 2000; ++i) {
      const std::string name = long_names ? "FILE" + std::to_string(10000 + i) : "F" + std::to_string(10000 + i).substr(1);
      std::ofstream(root / (name + ".TXT")) << i;
    }
    ::sync();
    pc::Settings s;
    s.drive_c = root.string();
    machine = std::make_unique<pc::Machine>(s, pc::MakeVirtualClock());
    presenter = std::make_unique<pc::HeadlessPresenter>(std::vector<pc::ScriptEvent>{}, out);
    machine->SetPresenter(presenter.get());
    console = std::make_unique<Console>(*machine);
    InitWindows(*console);
  }
  ~Fixture() {
    console.reset();
    machine->SetPresenter(nullptr);
    fs::remove_all(root);
  }
  // One opening of the picker on C:\, left with Esc; the entries it listed.
  std::string PickOnce() {
    machine->PushKey({27, pc::scan::kEsc});
    int height = 17;
    return FilePicker(*console, "*.*", 5, 10, height, 0x17, 0x17, 2, 0x08, 1, 0, 0x71);
  }
  fs::path root;
  std::ostringstream out;
  std::unique_ptr<pc::Machine> machine;
  std::unique_ptr<pc::HeadlessPresenter> presenter;
  std::unique_ptr<Console> console;
};

Fixture& Shared(bool long_names) {
  static Fixture short_names(false), long_ones(true);
  return long_names ? long_ones : short_names;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// ls of the directory, to /dev/null: what a user runs to see the same names.
double TimeLs(const std::string& dir) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::string path = dir;
  char* argv[] = {const_cast<char*>("ls"), path.data(), nullptr};
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int status = 0;
  if (posix_spawnp(&pid, "ls", &fa, nullptr, argv, environ) == 0) waitpid(pid, &status, 0);
  const auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&fa);
  return Seconds(start, end);
}

void BM_FilePickerOn2000Files(benchmark::State& state) {
  Fixture& f = Shared(state.range(0) != 0);
  f.PickOnce();  // the directory read once, as a user's second look finds it
  double picker = 0, ls = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(f.PickOnce());
    const double t = Seconds(start, std::chrono::steady_clock::now());
    state.SetIterationTime(t);
    picker += t;
    ls += TimeLs(f.root.string());
  }
  const double n = double(state.iterations());
  state.counters["picker_ms"] = picker * 1000 / n;
  state.counters["ls_ms"] = ls * 1000 / n;
  state.counters["ratio"] = ls > 0 ? picker / ls : 0;
}

}  // namespace

BENCHMARK(BM_FilePickerOn2000Files)->ArgName("long_names")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
