// The scanner in file mode on a generated 10 MB source with the Interpreted list, beside
// grep -c -w -F -f WORDS on the same file with the same 133 words.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "lextrap/lextrap.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kSourceBytes = 10 * 1000 * 1000;

// BASIC-like lines: assignments, calls, loops, PRINT with literals, comments and DATA, and now
// and then a variable that the Interpreted list reserves.
std::string GeneratedSource() {
  const char* names[] = {"COUNT", "TOTAL%", "NAME$", "I", "J", "ROW", "COL", "ITEM$(I)", "X1", "BUF$"};
  const char* reserved[] = {"LOCAL", "OUTPUT", "CASE", "BASE", "EXIT", "SEEK", "STATIC", "RANDOM", "FROM"};
  std::mt19937 rng(42);
  auto pick = [&](auto& list) { return std::string(list[rng() % (sizeof list / sizeof list[0])]); };
  std::string src;
  src.reserve(kSourceBytes + 200);
  for (int n = 1; src.size() < kSourceBytes; ++n) {
    std::string v = rng() % 10 == 0 ? pick(reserved) : pick(names);
    switch (rng() % 8) {
      case 0: src += "  " + v + " = " + pick(names) + " + " + std::to_string(rng() % 100); break;
      case 1: src += "  PRINT \"The value of " + v + " is\"; " + v; break;
      case 2: src += "  FOR " + pick(names) + " = 1 TO " + std::to_string(rng() % 80) + ": " + v + " = 0: NEXT"; break;
      case 3: src += "  ' keep " + v + " for the next pass"; break;
      case 4: src += "  IF " + v + " > 10 THEN GOSUB " + std::to_string(1000 + n % 900); break;
      case 5: src += "  DATA 1, 2, " + v + ", 4"; break;
      case 6: src += "  CALL SHOW(" + v + ", " + pick(names) + ")  REM show it"; break;
      default: src += "  " + v + " = LEN(" + pick(names) + ") * 2"; break;
    }
    src += "\r\n";
  }
  return src;
}

struct Fixture {
  Fixture() {
    root = fs::temp_directory_path() / ("lextrap_bench_" + std::to_string(getpid()));
    fs::create_directories(root);
    source = GeneratedSource();
    std::ofstream(root / "SRC.BAS", std::ios::binary) << source;
    ReservedWordSet set;
    LoadReservedWords(set, kInterpretedList);
    std::ofstream words(root / "WORDS");
    for (int i = 1; i <= set.WordCount; ++i) words << set.ReservedWords[size_t(i)] << "\n";
  }
  ~Fixture() { fs::remove_all(root); }
  fs::path root;
  std::string source;
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

void BM_LextrapFileMode(benchmark::State& state) {
  Fixture& f = Shared();
  RunOptions o;
  o.env["PC_DRIVE_C"] = f.root.string();
  RunResult r;
  for (auto _ : state) {
    r = RunInProcess(LextrapProgram(), "SRC\nI\nF\n x", o);
    if (r.status != 0) state.SkipWithError("the run did not end normally");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.source.size()));
  state.counters["report_bytes"] = double(fs::file_size(f.root / "RESERVED.FND"));
}

void BM_GrepWords(benchmark::State& state) {
  Fixture& f = Shared();
  const std::string command =
      "grep -c -w -F -f '" + (f.root / "WORDS").string() + "' '" + (f.root / "SRC.BAS").string() + "' > /dev/null";
  for (auto _ : state) {
    int rc = std::system(command.c_str());
    if (rc == -1 || WEXITSTATUS(rc) > 1) state.SkipWithError("grep failed");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.source.size()));
}

}  // namespace

BENCHMARK(BM_LextrapFileMode)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_GrepWords)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK_MAIN();
