// windemo's speed figures: CPU while it waits at the menu bar (10 s under tmux), terminal bytes
// per changed cell when a pull-down opens over the bar, and the length and frames of a zoom step
// at ZoomDelay 30000.
#include <benchmark/benchmark.h>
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

#include "console/runner.h"
#include "platform/headless/headless.h"
#include "platform/headless/keyscript.h"
#include "platform/machine.h"
#include "platform/terminal/cell_encoder.h"
#include "platform/terminal/presenter.h"
#include "platform/terminal/terminfo.h"
#include "toolkit/state.h"
#include "toolkit/windows.h"
#include "windemo/windemo.h"
#include "bench_tmux.h"

namespace {

using Clock = std::chrono::steady_clock;

// The capabilities terminfo gives for a terminal type, in a UTF-8 locale.
pc::term::TermCaps CapsOf(const char* term) {
  setenv("TERM", term, 1);  // for what the run starts
  pc::Settings settings;
  settings.term = term;
  auto info = pc::term::ReadTerminalInfo(STDOUT_FILENO, settings, true);
  return info ? info->caps : pc::term::TermCaps{};
}

// ---- A pull-down opening over the bar ---------------------------------------------------

// A headless run that keeps the frame the terminal would show each time a key is handed over.
struct FrameRecorder : pc::HeadlessPresenter {
  using HeadlessPresenter::HeadlessPresenter;
  std::vector<pc::term::Frame> at_key;
  void Service(pc::Machine& m, pc::Moment moment) override {
    const bool was_empty = m.KeyBuffer().empty();
    HeadlessPresenter::Service(m, moment);
    if (was_empty && !m.KeyBuffer().empty()) at_key.push_back(pc::term::FrameOf(m));
  }
};

std::vector<pc::term::Frame> FramesAtKeys(const std::string& script) {
  std::ostringstream out;
  pc::Machine m(pc::Settings{}, pc::MakeVirtualClock());
  FrameRecorder p(pc::ParseKeyScript(script), out);
  m.SetPresenter(&p);
  p.Start(m);
  {
    Console c(m);
    try {
      WindemoMain(c);
    } catch (const pc::InputExhausted&) {
    }
  }
  m.SetPresenter(nullptr);
  return p.at_key;
}

// The bar waits on the item (frame before), Down opens its pull-down (frame after): the bytes the
// terminal gets for that change.
void BM_WindemoPullDownBytes(benchmark::State& state, const char* term, const char* script) {
  pc::term::TermCaps caps = CapsOf(term);
  std::vector<pc::term::Frame> frames = FramesAtKeys(script);
  if (frames.size() < 2) {
    state.SkipWithError("the run did not reach the pull-down");
    return;
  }
  const pc::term::Frame& bar = frames[frames.size() - 2];
  const pc::term::Frame& pulled = frames.back();
  size_t bytes = 0, cells = 0;
  for (auto _ : state) {
    pc::term::CellEncoder encoder(caps);
    std::string out;
    encoder.Encode(bar, out);
    out.clear();
    encoder.Encode(pulled, out);
    bytes = out.size();
    cells = size_t(encoder.cells_written());
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = double(bytes);
  state.counters["changed_cells"] = double(cells);
  state.counters["bytes_per_changed_cell"] = double(bytes) / double(std::max<size_t>(cells, 1));
}
// The keys end with the Down that opens the pull-down, then one more key to read it with.
BENCHMARK_CAPTURE(BM_WindemoPullDownBytes, shadows_tmux_256color, "tmux-256color", "x{Wait:100}{Right}{Right}{Down}{Esc}");
BENCHMARK_CAPTURE(BM_WindemoPullDownBytes, demos_tmux_256color, "tmux-256color", "x{Wait:100}{End}{Left}{Down}{Esc}");
BENCHMARK_CAPTURE(BM_WindemoPullDownBytes, shadows_screen, "screen", "x{Wait:100}{Right}{Right}{Down}{Esc}");

// ---- A zoom step at ZoomDelay 30000 ------------------------------------------------------

// Draws as the terminal presenter does at every pause, into a byte count, noting the times.
class ZoomPresenter : public pc::Presenter {
 public:
  explicit ZoomPresenter(pc::term::TermCaps caps) : encoder_(caps) {}
  void Service(pc::Machine& m, pc::Moment moment) override {
    if (moment == pc::Moment::Printed) return;
    pc::term::Frame f = pc::term::FrameOf(m);
    if (drawn_ && f == last_) {
      ++unchanged;
      return;
    }
    out_.clear();
    encoder_.Encode(f, out_);
    if (counting) {
      bytes += out_.size();
      times.push_back(Clock::now());
    }
    last_ = f;
    drawn_ = true;
  }
  bool counting = false;
  size_t bytes = 0;
  int unchanged = 0;
  std::vector<Clock::time_point> times;

 private:
  pc::term::CellEncoder encoder_;
  pc::term::Frame last_;
  bool drawn_ = false;
  std::string out_;
};

// The last window of the zoom demonstration, opened at the speed that demonstration leaves.
void BM_WindemoZoomStep(benchmark::State& state) {
  pc::term::TermCaps caps = CapsOf("tmux-256color");
  double step_s = 0, total_s = 0;
  size_t frames = 0, bytes = 0;
  int unchanged = 0;
  for (auto _ : state) {
    pc::Machine m(pc::Settings{}, pc::MakeRealClock());
    ZoomPresenter p(caps);
    m.SetPresenter(&p);
    {
      Console c(m);
      InitWindows(c);
      OpenWindow(c, 1, 1, 25, 80, 0x70, 0x70, 0, 0, 0, 0);
      DrawBox(c, 2, 1, 23, 80, 0x17, 0x17, 1, 0, 0, 0);
      p.Service(m, pc::Moment::KeyTest);
      Toolkit(c).ZoomDelay = 30000;
      p.counting = true;
      const auto t0 = Clock::now();
      OpenWindow(c, 7, 20, 12, 40, 0x4F, 0x4E, 2, 0x08, 1, 1);
      p.Service(m, pc::Moment::KeyTest);  // what the key read after it shows
      total_s = std::chrono::duration<double>(Clock::now() - t0).count();
    }
    m.SetPresenter(nullptr);
    frames = p.times.size();
    bytes = p.bytes;
    unchanged = p.unchanged;
    step_s = frames > 1 ? std::chrono::duration<double>(p.times.back() - p.times.front()).count() / double(frames - 1) : 0;
  }
  state.counters["frames"] = double(frames);
  state.counters["pauses_without_change"] = double(unchanged);
  state.counters["seconds_per_step"] = step_s;
  state.counters["seconds_total"] = total_s;
  state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_WindemoZoomStep)->Iterations(1)->Unit(benchmark::kSecond);

// ---- Waiting at the menu bar under tmux ----------------------------------------------------

// Started with SUITE_BENCH_CHILD=windemo, this benchmark executable is windemo itself.
[[maybe_unused]] const bool kRunsAsWindemo = [] {
  const char* child = std::getenv("SUITE_BENCH_CHILD");
  if (!child || std::string(child) != "windemo") return false;
  char name[] = "windemo";
  char* argv[] = {name, nullptr};
  int status = RunMain(WindemoProgram(), 1, argv);
  std::fflush(nullptr);
  std::_Exit(status);
}();

using benchtmux::CpuPercentOver;
using benchtmux::HaveTmux;
using benchtmux::Tmux;

void BM_WindemoMenuBarIdleCpu(benchmark::State& state, const char* mouse) {
  if (!HaveTmux()) {
    state.SkipWithError("tmux is not installed");
    return;
  }
  const double seconds = 10;
  double percent = 0;
  for (auto _ : state) {
    Tmux t("PC_MOUSE=" + std::string(mouse) + " SUITE_BENCH_CHILD=windemo");
    const bool started = t.WaitFor("RE200");
    t.Cmd("send-keys -t t x");
    if (!started || !t.WaitFor("RE200", false)) {
      state.SkipWithError("windemo did not reach the menu bar");
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    percent = CpuPercentOver(t.ProgramPid(), seconds);
  }
  state.counters["cpu_percent_of_one_core"] = percent;
}
BENCHMARK_CAPTURE(BM_WindemoMenuBarIdleCpu, with_mouse, "on")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_WindemoMenuBarIdleCpu, without_mouse, "off")->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
