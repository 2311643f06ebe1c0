// What waiting for a key costs each screen program under tmux: its share of one core once it
// has waited a while, and a key's latency to the pane's output beside the kernel's own echo of
// a key on the same pseudo-terminal (before the program starts and after it ends, the terminal is
// in line mode and the kernel echoes what is typed).
#include <benchmark/benchmark.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench_tmux.h"
#include "console/runner.h"
#include "greet/greet.h"
#include "lextrap/lextrap.h"
#include "spooler/qltdemo.h"
#include "windemo/windemo.h"

namespace {

using benchtmux::ControlClient;
using benchtmux::CpuPercentOver;
using benchtmux::HaveTmux;
using benchtmux::Quote;
using benchtmux::Tmux;

// Started with SUITE_BENCH_CHILD set to a program's name, this executable is that program.
[[maybe_unused]] const bool kRunsAsProgram = [] {
  const char* child = std::getenv("SUITE_BENCH_CHILD");
  if (!child) return false;
  const std::string name = child;
  Program program = name == "windemo"   ? WindemoProgram()
                    : name == "qltdemo" ? QltdemoProgram()
                    : name == "lextrap" ? LextrapProgram()
                    : name == "greet"   ? GreetProgram()
                                        : Program{};
  if (!program.main) return false;
  char arg0[16];
  std::snprintf(arg0, sizeof arg0, "%s", child);
  char* argv[] = {arg0, nullptr};
  int status = RunMain(program, 1, argv);
  std::fflush(nullptr);
  std::_Exit(status);
}();

// After this long without input a program's waits are at their longest.
constexpr double kSettleSeconds = 3.5;
constexpr double kIdleSeconds = 10;
constexpr int kEchoKeys = 60;

struct Scenario {
  const char* program;
  const char* ready;                                    // shown once the program runs
  std::vector<std::pair<const char*, const char*>> to_wait;  // keys, then what to wait for
  std::vector<const char*> settled_keys;  // each sent after kSettleSeconds without input
  const char* quick_ready;                // shown before the quick keys begin
  std::vector<const char*> quick_keys;    // cycled, 100 ms apart
  int quick_count;
};

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t at = size_t(p * double(v.size() - 1) + 0.5);
  return v[std::min(at, v.size() - 1)];
}

// Milliseconds from sending the key to the pane's first output after it; -1 when none came.
double KeyLatency(ControlClient& client, const char* key) {
  client.Drain();
  const auto t0 = std::chrono::steady_clock::now();
  client.Send(std::string("send-keys -t t ") + key);
  if (client.Expect("%output", 2000).empty()) return -1;
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

void BM_IdleAndKeyLatency(benchmark::State& state, Scenario sc) {
  if (!HaveTmux()) {
    state.SkipWithError("tmux is not installed");
    return;
  }
  double cpu = 0;
  std::vector<double> keys, settled, echo;
  for (auto _ : state) {
    const std::string home = "/tmp/suite-bench-idle-" + std::to_string(getpid());
    benchtmux::Run("mkdir -p " + Quote(home));
    // The shell reads a line first: what is typed meanwhile the kernel echoes. Enter starts the
    // program on the same terminal.
    Tmux t("cd " + Quote(home) + " && env -u PC_KEYS -u PC_SCREEN XDG_STATE_HOME=" + Quote(home) +
               " SUITE_BENCH_CHILD=" + sc.program,
           "IFS= read -r line; ");
    Sleep(0.3);
    ControlClient client(t.socket());
    client.Drain();
    auto echo_keys = [&] {
      for (int i = 0; i < kEchoKeys / 2; ++i) {
        double ms = KeyLatency(client, "e");
        if (ms >= 0) echo.push_back(ms);
        Sleep(0.05);
      }
    };
    echo_keys();
    client.Send("send-keys -t t Enter");
    if (!t.WaitFor(sc.ready)) {
      state.SkipWithError("the program did not start");
      return;
    }
    for (const auto& [key, text] : sc.to_wait) {
      t.Cmd(std::string("send-keys -t t ") + key);
      if (!t.WaitFor(text)) {
        state.SkipWithError("the program did not reach its waiting place");
        return;
      }
    }
    Sleep(kSettleSeconds);
    const int pid = t.ProgramPid();
    cpu = CpuPercentOver(pid, kIdleSeconds);
    client.Drain();
    for (const char* key : sc.settled_keys) {
      double ms = KeyLatency(client, key);
      if (ms < 0) {
        state.SkipWithError("no output for a key");
        return;
      }
      keys.push_back(ms);
      settled.push_back(ms);
      Sleep(kSettleSeconds);
    }
    if (sc.quick_ready && !t.WaitFor(sc.quick_ready)) {
      state.SkipWithError("the program did not reach its prompt");
      return;
    }
    Sleep(0.2);
    for (int i = 0; i < sc.quick_count; ++i) {
      double ms = KeyLatency(client, sc.quick_keys[size_t(i) % sc.quick_keys.size()]);
      if (ms < 0) {
        state.SkipWithError("no output for a key");
        return;
      }
      keys.push_back(ms);
      Sleep(0.1);
    }
    // The program ends; the shell after it has the terminal in line mode again, and the kernel
    // echoes once more.
    kill(pid, SIGTERM);
    for (int i = 0; i < 250 && kill(pid, 0) == 0; ++i) Sleep(0.02);
    Sleep(0.3);
    client.Drain();
    echo_keys();
    benchtmux::Run("rm -rf " + Quote(home));
  }
  state.counters["cpu_percent_of_one_core"] = cpu;
  state.counters["keys"] = double(keys.size());
  state.counters["key_p50_ms"] = Percentile(keys, 0.5);
  state.counters["key_p99_ms"] = Percentile(keys, 0.99);
  state.counters["settled_key_p50_ms"] = Percentile(settled, 0.5);
  state.counters["settled_key_max_ms"] = Percentile(settled, 1);
  state.counters["echo_p50_ms"] = Percentile(echo, 0.5);
  state.counters["echo_p99_ms"] = Percentile(echo, 0.99);
  state.counters["p99_key_per_echo"] = Percentile(keys, 0.99) / std::max(Percentile(echo, 0.99), 1e-9);
}

std::vector<const char*> Alternating(const char* a, const char* b, int n) {
  std::vector<const char*> v;
  for (int i = 0; i < n; ++i) v.push_back(i % 2 ? b : a);
  return v;
}

// windemo waits at its menu bar, its key reader testing the keyboard and reading the mouse in
// a loop; qltdemo tests the keyboard in a loop at "Press any key to begin the demo", then after
// the queue listing that follows, then reads the name of a file; lextrap and greet wait in a key
// read at their prompts.
BENCHMARK_CAPTURE(BM_IdleAndKeyLatency, windemo,
                  Scenario{"windemo", "RE200", {{"x", "Frames"}}, Alternating("Right", "Left", 12), nullptr,
                           {"Right", "Left"}, 60})
    ->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_IdleAndKeyLatency, qltdemo,
                  Scenario{"qltdemo", "Press any key to begin the demo", {}, {"Space", "Space"},
                           "Enter name of file to print", {"a", "BSpace"}, 60})
    ->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_IdleAndKeyLatency, lextrap,
                  Scenario{"lextrap", "BLANK LINE TO QUIT)", {}, {"a", "BSpace"}, nullptr, {"a", "BSpace"}, 60})
    ->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_IdleAndKeyLatency, greet,
                  Scenario{"greet", "Hit any key", {{"x", "What is your name?"}}, {"a", "BSpace"}, nullptr,
                           {"a", "BSpace"}, 60})
    ->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
