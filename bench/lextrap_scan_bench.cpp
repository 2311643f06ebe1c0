// lextrap's line scan alone: the WorkLine and the finds of every line of 50 MB of real-looking
// BASIC held in memory, line by line as the program takes them (no file, no console, no reports):
// each line can be read 64 bytes past its end, as the console's line views can.
// scan_MB (a second) is the source bytes scanned a second; finds is the reports of one pass.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "basic_text.h"
#include "lextrap/scan.h"
#include "lextrap/words.h"

namespace {

constexpr size_t kSourceBytes = 50 * 1000 * 1000;

constexpr size_t kReadableAfter = 64;

struct Text {
  std::string bytes;
  size_t size = 0;  // the text's bytes, without the readable bytes after them
  std::vector<std::string_view> lines;  // without their CR, LF or CR LF
  Text() : bytes(RealLookingBasic(kSourceBytes)), size(bytes.size()) {
    bytes.append(kReadableAfter, '\0');
    const std::string_view all = std::string_view(bytes).substr(0, size);
    size_t start = 0;
    while (start < all.size()) {
      const size_t stop = all.find_first_of("\r\n", start);
      if (stop == std::string_view::npos) {
        lines.push_back(all.substr(start));
        break;
      }
      lines.push_back(all.substr(start, stop - start));
      start = stop + 1;
      if (all[stop] == '\r' && start < all.size() && all[start] == '\n') ++start;
    }
  }
};

const Text& Shared() {
  static const Text text;
  return text;
}

// One pass over every line; the number of finds. Kept out of line so that a profiler can count
// the scan's own instructions.
[[gnu::noinline]] size_t ScanAllLines(const Text& text, const ReservedWordSet& set, bool first_only) {
  LineScan scan;
  std::vector<int> finds;
  size_t total = 0;
  for (std::string_view line : text.lines) {
    const std::string_view work = WorkLineView(scan, line, kReadableAfter);
    if (work.empty()) continue;
    ScanWorkLine(scan, set, work, first_only, finds);
    total += finds.size();
  }
  return total;
}

void Scan(benchmark::State& state, int list, bool first_only) {
  const Text& text = Shared();
  ReservedWordSet set;
  LoadReservedWords(set, list);
  size_t finds = 0;
  for (auto _ : state) benchmark::DoNotOptimize(finds = ScanAllLines(text, set, first_only));
  const double bytes = double(text.size);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size));
  state.counters["scan_MB"] =
      benchmark::Counter(bytes / 1e6 * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["lines"] = double(text.lines.size());
  state.counters["finds"] = double(finds);
}

}  // namespace

BENCHMARK_CAPTURE(Scan, FileInterpreted, kInterpretedList, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Scan, ScreenInterpreted, kInterpretedList, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Scan, FilePrism, kPrismList, false)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
