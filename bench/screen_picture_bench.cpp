// Screen pictures and recordings: the SVG of a full, many-coloured screen beside the text dump
// (time and size), and what PC_RECORD costs a run: headless runs of greet and windemo with and
// without it, and greet on a pseudo-terminal with and without it, timed in turn in the same run.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "console/runner.h"
#include "greet/greet.h"
#include "platform/machine.h"
#include "platform/headless/screen_dump.h"
#include "platform/headless/screen_picture.h"
#include "windemo/windemo.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// Every attribute over the screen, each cell a letter, a line or a block: no two neighbours
// alike, the most elements a screen can need.
void FillManyColoured(pc::Machine& m) {
  uint8_t* t = m.Text();
  const uint8_t glyphs[] = {'A', 'b', 0xC4, 0xDB, '7', 0xB1, '#', 0x03};
  for (int i = 0; i < pc::kRows * pc::kCols; ++i) {
    t[2 * i] = glyphs[i % 8];
    t[2 * i + 1] = uint8_t(i * 7 % 256);
  }
}

void BM_PictureBesideTheTextDump(benchmark::State& state) {
  pc::Machine m(pc::Settings{}, pc::MakeVirtualClock());
  FillManyColoured(m);
  double dump_s = 0, svg_s = 0;
  size_t dump_bytes = 0, svg_bytes = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    std::string dump = pc::ScreenDump(m);
    dump_s += Seconds(t0);
    auto t1 = Clock::now();
    std::string svg = pc::ScreenSvg(pc::ScreenLookOf(m));
    svg_s += Seconds(t1);
    dump_bytes = dump.size();
    svg_bytes = svg.size();
    benchmark::DoNotOptimize(dump.data());
    benchmark::DoNotOptimize(svg.data());
  }
  const double n = double(state.iterations());
  state.counters["dump_us"] = dump_s / n * 1e6;
  state.counters["svg_us"] = svg_s / n * 1e6;
  state.counters["time_svg/dump"] = svg_s / dump_s;
  state.counters["dump_bytes"] = double(dump_bytes);
  state.counters["svg_bytes"] = double(svg_bytes);
  state.counters["bytes_svg/dump"] = double(svg_bytes) / double(dump_bytes);
}
BENCHMARK(BM_PictureBesideTheTextDump)->Unit(benchmark::kMicrosecond);

// ---- What a recording costs ------------------------------------------------------------------

// A headless run with and without PC_RECORD, one after the other each iteration.
void BM_RecordingCostHeadless(benchmark::State& state, Program (*program)(), const char* script) {
  const std::string file = (std::filesystem::temp_directory_path() / ("recording-bench-" + std::to_string(getpid()) + ".cast")).string();
  double plain_s = 0, recorded_s = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    RunResult plain = RunInProcess(program(), script);
    plain_s += Seconds(t0);
    auto t1 = Clock::now();
    RunResult recorded = RunInProcess(program(), script, {.env = {{"PC_RECORD", file}}, .args = {}});
    recorded_s += Seconds(t1);
    if (recorded.status != plain.status || recorded.dump != plain.dump) {
      state.SkipWithError("the recorded run ended otherwise");
      break;
    }
    bytes = std::filesystem::file_size(file);
  }
  std::filesystem::remove(file);
  const double n = double(state.iterations());
  state.counters["plain_ms"] = plain_s / n * 1e3;
  state.counters["recorded_ms"] = recorded_s / n * 1e3;
  state.counters["recorded/plain"] = recorded_s / plain_s;
  state.counters["cast_bytes"] = double(bytes);
}
// The bounce for a second (some 1,000 frames), the name, the closing pause: the run that
// BM_RecordingCostTerminal makes on a terminal.
BENCHMARK_CAPTURE(BM_RecordingCostHeadless, greet, GreetProgram, "{Wait:1000}x{Wait:300}Ann{Enter}")
    ->Unit(benchmark::kMillisecond);
// The title, the frames, the shadows, the zoom demonstration, the payment form and its
// calculator.
BENCHMARK_CAPTURE(BM_RecordingCostHeadless, windemo, WindemoProgram,
                  "x{Wait:100}f t sl {Esc}dz f10000{Enter}12{Enter}12{F2}{F5}888.49*12=")
    ->Unit(benchmark::kMillisecond);

// greet on a pseudo-terminal, as in a terminal: the bounce for a second, a key, the name, the
// closing pause. The CPU time the process used (user and system), with PC_RECORD or without.
double GreetOnATerminal(const std::string& record, double& wall) {
  char self[4096];
  const ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
  if (len <= 0) return -1;
  const std::string greet = std::filesystem::path(std::string(self, size_t(len))).parent_path().parent_path() / "greet/greet";
  struct winsize ws {};
  ws.ws_row = 25;
  ws.ws_col = 80;
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) return -1;
  if (pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    unsetenv("PC_KEYS");
    unsetenv("PC_SCREEN");
    if (record.empty()) unsetenv("PC_RECORD");
    else setenv("PC_RECORD", record.c_str(), 1);
    execl(greet.c_str(), "greet", static_cast<char*>(nullptr));
    _exit(127);
  }
  const auto start = Clock::now();
  int typed = 0;
  char buf[65536];
  for (;;) {
    const double t = Seconds(start);
    if (typed == 0 && t > 1.0) typed += write(master, "x", 1) == 1;
    if (typed == 1 && t > 1.3) typed += write(master, "Ann\r", 4) == 4;
    pollfd pfd{master, POLLIN, 0};
    if (poll(&pfd, 1, 20) > 0 && read(master, buf, sizeof buf) <= 0) break;  // the program ended
    if (t > 20) {
      kill(pid, SIGTERM);
      break;
    }
  }
  int status = 0;
  rusage ru {};
  wait4(pid, &status, 0, &ru);
  wall = Seconds(start);
  close(master);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

void BM_RecordingCostTerminal(benchmark::State& state) {
  const std::string file = (std::filesystem::temp_directory_path() / ("recording-bench-" + std::to_string(getpid()) + ".cast")).string();
  double plain_s = 0, recorded_s = 0, wall_s = 0;
  for (auto _ : state) {
    double wall = 0, recorded_wall = 0;
    const double plain = GreetOnATerminal("", wall), recorded = GreetOnATerminal(file, recorded_wall);
    if (plain < 0 || recorded < 0) {
      state.SkipWithError("greet did not run to its end on the pseudo-terminal");
      break;
    }
    plain_s += plain;
    recorded_s += recorded;
    wall_s += recorded_wall;
  }
  std::filesystem::remove(file);
  const double n = double(state.iterations());
  state.counters["plain_cpu_ms"] = plain_s / n * 1e3;
  state.counters["recorded_cpu_ms"] = recorded_s / n * 1e3;
  state.counters["recorded/plain"] = recorded_s / plain_s;
  state.counters["recorded_wall_s"] = wall_s / n;
}
BENCHMARK(BM_RecordingCostTerminal)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
