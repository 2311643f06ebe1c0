// The scanner on 50 MB of real-looking BASIC, each run timed beside grep -c -w -F -f WORDS on the
// same file with the same words (grep's output on a pipe, so that it reads the whole file).
// vs_grep is grep's time over the scanner's: above 1, the scanner is the faster. With the
// Interpreted list (133 words) in file and screen mode; with the Prism list (9 words, none of them
// in the text) in all three modes, which shows the work each line costs in each. The printer takes
// every byte of a report through INT 17h, so printer mode is timed without reports. The same text
// in capitals (CAPS.BAS) shows a source whose every line holds words as they are typed, with
// half again as many finds.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "basic_text.h"
#include "lextrap/lextrap.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kSourceBytes = 50 * 1000 * 1000;

struct Fixture {
  static std::string Words(int list) { return "WORDS" + std::to_string(list); }
  Fixture() {
    root = fs::temp_directory_path() / ("lextrap_bench_" + std::to_string(getpid()));
    fs::create_directories(root);
    const std::string source = RealLookingBasic(kSourceBytes);
    bytes = source.size();
    std::ofstream(root / "SRC.BAS", std::ios::binary) << source;
    std::string caps = source;
    for (char& ch : caps)
      if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
    std::ofstream(root / "CAPS.BAS", std::ios::binary) << caps;
    for (int list : {kInterpretedList, kPrismList}) {
      ReservedWordSet set;
      LoadReservedWords(set, list);
      std::ofstream words(root / Words(list));
      for (int i = 1; i <= set.WordCount; ++i) words << set.ReservedWords[size_t(i)] << "\n";
    }
  }
  ~Fixture() { fs::remove_all(root); }
  fs::path root;
  size_t bytes = 0;
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

double SecondsOf(auto&& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One run of grep with its output read from a pipe; false when it failed.
bool Grep(const Fixture& f, int list, const std::string& source) {
  const std::string command = "grep -c -w -F -f '" + (f.root / Fixture::Words(list)).string() + "' '" +
                              (f.root / (source + ".BAS")).string() + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  char buf[256];
  while (std::fgets(buf, sizeof buf, pipe)) {
  }
  const int rc = pclose(pipe);
  return rc != -1 && WEXITSTATUS(rc) <= 1;
}

// report: the file the mode writes its reports to ("" for the screen); printer: LPT1's file.
void Scanner(benchmark::State& state, int list, const std::string& mode, const std::string& report,
             const std::string& printer = "", const std::string& source = "SRC") {
  const std::string script = source + "\n" + std::string(1, kWordLists[size_t(list)].letter) + "\n" + mode;
  Fixture& f = Shared();
  RunOptions o;
  o.env["PC_DRIVE_C"] = f.root.string();
  if (!printer.empty()) o.env["PC_LPT1"] = (f.root / printer).string();
  double scanner = 0, grep = 0;
  for (auto _ : state) {
    // Each run starts as the first did, without the last run's output: replacing a file the
    // last run has just written waits for the file system to write it out first.
    if (!printer.empty()) fs::remove(f.root / printer);
    if (!report.empty()) fs::remove(f.root / report);
    RunResult r;
    const double s = SecondsOf([&] { r = RunInProcess(LextrapProgram(), script, o); });
    if (r.status != 0) state.SkipWithError("the run did not end normally");
    bool grep_ok = true;
    const double g = SecondsOf([&] { grep_ok = Grep(f, list, source); });
    if (!grep_ok) state.SkipWithError("grep failed");
    state.SetIterationTime(s);
    scanner += s;
    grep += g;
  }
  const double mb = double(f.bytes) * double(state.iterations()) / 1e6;
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.bytes));
  state.counters["lextrap_MB/s"] = mb / scanner;
  state.counters["grep_MB/s"] = mb / grep;
  state.counters["vs_grep"] = grep / scanner;
  if (!report.empty()) state.counters["report_MB"] = double(fs::file_size(f.root / report)) / 1e6;
}

// The answers after the dialect: the destination, then a key for each pause and the end.
const std::string kFile = "F\n x";
const std::string kPrinter = "P\nx";
const std::string kScreen = "S\n" + std::string(200000, ' ');  // a key for every page of five

}  // namespace

BENCHMARK_CAPTURE(Scanner, FileInterpreted, kInterpretedList, kFile, "RESERVED.FND")
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(Scanner, FileInterpretedCapitals, kInterpretedList, kFile, "RESERVED.FND", "", "CAPS")
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(Scanner, ScreenInterpreted, kInterpretedList, kScreen, "")
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(Scanner, FilePrism, kPrismList, kFile, "RESERVED.FND")
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(Scanner, PrinterPrism, kPrismList, kPrinter, "", "LPT1.TXT")
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(Scanner, ScreenPrism, kPrismList, kScreen, "")
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_MAIN();
