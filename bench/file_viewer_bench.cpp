// windemo's file viewer on a 100 MB file, with and without line ends: the peak resident memory
// of the whole program run and its wall time, with `head -n 5000` of the same file (the first
// 5,000 lines a user would look at) measured side by side.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr size_t kFileBytes = 100u << 20;

struct Fixture {
  Fixture() {
    root = fs::temp_directory_path() / ("file_viewer_bench_" + std::to_string(getpid()));
    fs::create_directories(root);
    std::string line(79, 'l');
    line += '\n';
    std::ofstream lines(root / "LINES.TXT", std::ios::binary);
    for (size_t n = 0; n < kFileBytes; n += line.size()) lines << line;
    std::ofstream flat(root / "FLAT.TXT", std::ios::binary);
    const std::string block(1 << 20, 'f');
    for (size_t n = 0; n < kFileBytes; n += block.size()) flat << block;
  }
  ~Fixture() { fs::remove_all(root); }
  fs::path root;
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

std::string WindemoPath() {
  return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "windemo" / "windemo").string();
}

struct Run {
  int status = -1;
  long max_rss_kb = 0;
  double seconds = 0;
};

// Runs argv with the environment given (and the caller's), output to /dev/null.
Run Spawn(std::vector<std::string> args, std::vector<std::string> env) {
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  Run r;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    struct rusage u {};
    wait4(pid, &status, 0, &u);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.max_rss_kb = u.ru_maxrss;
  }
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  posix_spawn_file_actions_destroy(&fa);
  return r;
}

// The viewer opened on the file from the menu, the list shown to its end, then the program left.
void BM_ViewA100MBFile(benchmark::State& state, const char* name) {
  Fixture& f = Shared();
  const std::string keys = std::string("x{Wait:100}d{Down}{Down}{Enter}") + name + "{Enter}{End}{Esc}{Esc}{Esc}";
  Run viewer, head;
  for (auto _ : state) {
    viewer = Spawn({WindemoPath()}, {"PC_KEYS=" + keys, "PC_DRIVE_C=" + f.root.string()});
    if (viewer.status != 0) state.SkipWithError("windemo did not end normally");
    state.SetIterationTime(viewer.seconds);
    head = Spawn({"head", "-n", "5000", (f.root / name).string()}, {});
  }
  state.counters["windemo_MB"] = double(viewer.max_rss_kb) / 1024;
  state.counters["head_MB"] = double(head.max_rss_kb) / 1024;
  state.counters["windemo_ms"] = viewer.seconds * 1000;
  state.counters["head_ms"] = head.seconds * 1000;
  state.counters["time_ratio"] = head.seconds > 0 ? viewer.seconds / head.seconds : 0;
}

}  // namespace

BENCHMARK_CAPTURE(BM_ViewA100MBFile, with_line_ends, "LINES.TXT")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ViewA100MBFile, without_line_ends, "FLAT.TXT")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
