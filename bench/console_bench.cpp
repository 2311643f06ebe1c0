// Printing throughput of the console layer on a headless machine.
#include <benchmark/benchmark.h>

#include <sstream>

#include "console/screen.h"
#include "platform/headless/headless.h"
#include "platform/machine.h"

// Times printing one 44-character line and a line end per iteration, with the machine and console
// built once outside the loop.
static void BM_PrintScrolling(benchmark::State& state) {
  std::ostringstream out;
  pc::Machine m(pc::Settings{}, pc::MakeVirtualClock());
  pc::HeadlessPresenter p({}, out);
  m.SetPresenter(&p);
  Console c(m);
  for (auto _ : state) {
    ConPrint(c, "The quick brown fox jumps over the lazy dog.");
    ConNewLine(c);
  }
  // The presenter is destroyed before the machine, so it is detached first.
  m.SetPresenter(nullptr);
}
BENCHMARK(BM_PrintScrolling);

BENCHMARK_MAIN();
