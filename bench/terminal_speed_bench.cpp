// The terminal presenter's three speed figures: bytes per changed cell for a zoomed, shadowed
// window; CPU while a program waits for a key (10 s under tmux); key-to-screen latency in tmux.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/keys.h"
#include "console/runner.h"
#include "console/screen.h"
#include "demo/screendemo.h"
#include "platform/machine.h"
#include "platform/terminal/cell_encoder.h"
#include "platform/terminal/presenter.h"
#include "platform/terminal/terminfo.h"
#include "toolkit/screen.h"
#include "bench_tmux.h"

namespace {

using Clock = std::chrono::steady_clock;

// ---- Bytes per changed cell -------------------------------------------------------------

// Draws as the terminal presenter does, into a byte count instead of a terminal.
class CountingPresenter : public pc::Presenter {
 public:
  explicit CountingPresenter(pc::term::TermCaps caps) : encoder_(caps) {}
  void Service(pc::Machine& m, pc::Moment moment) override {
    if (moment == pc::Moment::Printed) return;  // printing draws at most every 15 ms: not here
    Draw(m);
  }
  void Draw(pc::Machine& m) {
    pc::term::Frame f = pc::term::FrameOf(m);
    // drawn_ makes the first frame go out even if it equals the default-constructed last_. After
    // that an unchanged screen adds neither bytes nor a frame.
    if (drawn_ && f == last_) return;
    out_.clear();
    encoder_.Encode(f, out_);
    bytes += out_.size();
    cells += size_t(encoder_.cells_written());
    ++frames;
    last_ = f;
    drawn_ = true;
  }
  size_t bytes = 0, cells = 0, frames = 0;

 private:
  pc::term::CellEncoder encoder_;
  pc::term::Frame last_;
  bool drawn_ = false;
  std::string out_;
};

// The capabilities terminfo gives for a terminal type, in a UTF-8 locale.
pc::term::TermCaps CapsOf(const char* term) {
  setenv("TERM", term, 1);  // for what the run starts
  pc::Settings settings;
  settings.term = term;
  auto info = pc::term::ReadTerminalInfo(STDOUT_FILENO, settings, true);
  // A terminal type that cannot be read gives default capabilities, not an error, so the benchmark
  // still runs and reports figures for those.
  return info ? info->caps : pc::term::TermCaps{};
}

void BM_TerminalZoomedWindowBytes(benchmark::State& state, const char* term) {
  pc::term::TermCaps caps = CapsOf(term);
  size_t bytes = 0, cells = 0, frames = 0, full_bytes = 0;
  for (auto _ : state) {
    pc::Machine m(pc::Settings{}, pc::MakeVirtualClock());
    CountingPresenter p(caps);
    m.SetPresenter(&p);
    {
      Console c(m);
      ScreenDemoText(c);
      // Drawn by hand because Service ignores the Printed moment, so the backdrop might otherwise
      // first go out together with the window and be counted as part of it.
      p.Draw(m);
      full_bytes = p.bytes;
      // Only the totals go back to zero. The encoder and the last frame stay, so what follows is
      // counted as changes to the backdrop already drawn.
      p.bytes = p.cells = p.frames = 0;
      std::string save(size_t(SaveBytes(12, 40, 2)), '\0');
      PaintWindow(c, 500, "\xC9\xBB\xC8\xBC\xBA\xCD", 20, 6, 60, 18, 0x1F, 0x1E, 1, 0x08, 2, save);
      WriteAt(c, 8, 23, "A zoomed box with a shadow.", 0x1F);
      p.Draw(m);
    }
    // The presenter is declared after the machine and so destroyed first; detaching it keeps the
    // machine from holding a dangling pointer. The console's scope has ended by now, so the
    // console had a presenter for its whole life.
    m.SetPresenter(nullptr);
    bytes = p.bytes;
    cells = p.cells;
    frames = p.frames;
  }
  state.counters["bytes_per_update"] = double(bytes);
  state.counters["changed_cells"] = double(cells);
  state.counters["frames"] = double(frames);
  state.counters["bytes_per_changed_cell"] = double(bytes) / double(std::max<size_t>(cells, 1));
  // 2000 is 25 rows of 80 columns, so 6000 bytes for the backdrop would show as 3 per cell.
  state.counters["full_redraw_bytes_per_cell"] = double(full_bytes) / 2000.0;
}
// tmux-256color: 16 colours and more; screen: 8, bright colours as bold.
BENCHMARK_CAPTURE(BM_TerminalZoomedWindowBytes, tmux_256color, "tmux-256color");
BENCHMARK_CAPTURE(BM_TerminalZoomedWindowBytes, screen, "screen");

// ---- Programs run under tmux ------------------------------------------------------------

// Started with SUITE_BENCH_CHILD set, this benchmark executable is a small screen program:
// "wait" blocks in a key read, "inkey" tests the keyboard in a loop, "echo" shows each key.
void ChildMain(Console& c) {
  // The variable must be set, as a std::string cannot be built from null; kRunsAsChild checks that
  // before it starts this program.
  std::string mode = std::getenv("SUITE_BENCH_CHILD");
  ScreenDemoText(c);
  ConLocate(c, 25, 1);
  // Printed last, after the backdrop, because the benchmarks wait for this word before they
  // measure.
  ConPrint(c, "ready");
  if (mode == "wait") {
    ConWaitKey(c);
  } else if (mode == "inkey") {
    // The loop has no pause of its own, so the CPU figure shows what repeated ConInkey calls cost,
    // including any waiting done inside them.
    while (ConInkey(c).empty()) {
    }
  } else {
    for (int n = 1;; ++n) {
      std::string k = ConWaitKey(c);
      if (k == "q") return;
      ConLocate(c, 25, 1);
      // The rising number changes the row even when the same key comes twice, so there is
      // something new to send to the terminal for each key shown.
      ConPrint(c, "key " + std::to_string(n) + " " + k + "   ");
    }
  }
}

// Runs while the program's static objects are set up, before main, so a child never reaches the
// benchmark runner. std::_Exit skips the flushing of stdio and the static destructors, hence the
// explicit fflush before it.
[[maybe_unused]] const bool kRunsAsChild = [] {
  if (!std::getenv("SUITE_BENCH_CHILD")) return false;
  char name[] = "benchchild";
  char* argv[] = {name, nullptr};
  int status = RunMain({"benchchild", ProgramKind::Screen, ChildMain}, 1, argv);
  std::fflush(nullptr);
  std::_Exit(status);
}();

using benchtmux::ControlClient;
using benchtmux::CpuPercentOver;
using benchtmux::HaveTmux;
using benchtmux::Quote;
using benchtmux::Run;
using benchtmux::Tmux;

void BM_TerminalIdleCpu(benchmark::State& state, const char* mode) {
  if (!HaveTmux()) {
    state.SkipWithError("tmux is not installed");
    return;
  }
  const double seconds = 10;
  double percent = 0;
  for (auto _ : state) {
    Tmux t("SUITE_BENCH_CHILD=" + std::string(mode));
    if (!t.WaitFor("ready")) {
      state.SkipWithError("the program did not start");
      return;
    }
    // Sampling starts only after "ready" has been seen, which keeps start-up and the drawing of
    // the backdrop out of the percentage.
    percent = CpuPercentOver(t.ProgramPid(), seconds);
  }
  state.counters["cpu_percent_of_one_core"] = percent;
}
BENCHMARK_CAPTURE(BM_TerminalIdleCpu, key_wait, "wait")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_TerminalIdleCpu, key_test_loop, "inkey")->Iterations(1)->Unit(benchmark::kSecond);

void BM_TerminalKeyLatency(benchmark::State& state) {
  if (!HaveTmux()) {
    state.SkipWithError("tmux is not installed");
    return;
  }
  std::vector<double> ms;
  for (auto _ : state) {
    Tmux t("SUITE_BENCH_CHILD=echo");
    if (!t.WaitFor("ready")) {
      state.SkipWithError("the program did not start");
      return;
    }
    ControlClient client(t.socket());
    // Attaching can produce output notices of its own; they are discarded so that none is taken
    // for the answer to the first key.
    client.Drain();
    for (int i = 0; i < 50; ++i) {
      std::string key(1, char('a' + i % 26));
      auto t0 = Clock::now();
      client.Send("send-keys -t t " + key);
      if (client.Expect("%output", 2000).empty()) {
        state.SkipWithError("no output for a key");
        return;
      }
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      // Comes after the time is stored and before the next t0, so its 50 ms enter no sample, and
      // late output of this key is not credited to the next.
      client.Drain();
    }
  }
  std::sort(ms.begin(), ms.end());
  state.counters["keys"] = double(ms.size());
  // The sort above makes these positions ranks: with 50 samples the median is ms[25] and the 90th
  // percentile ms[45], both by integer division.
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
  state.counters["max_ms"] = ms.back();
}
BENCHMARK(BM_TerminalKeyLatency)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
