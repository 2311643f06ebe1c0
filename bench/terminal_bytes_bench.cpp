// Bytes written for the same screens by this system's terminal presenter and by ncursesw, per
// workload and terminal type, with both streams replayed into a terminal model that must show
// every frame cell for cell (cursor included), so that fewer bytes never mean less drawn.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "console/keys.h"
#include "console/screen.h"
#include "console/timing.h"
#include "curses_replayer.h"
#include "demo/screendemo.h"
#include "greet/greet.h"
#include "platform/machine.h"
#include "platform/terminal/cell_encoder.h"
#include "platform/terminal/presenter.h"
#include "platform/terminal/terminfo.h"
#include "support/frame_recorder.h"
#include "support/terminal_model.h"
#include "toolkit/screen.h"

namespace {

using Step = RecordedFrame;

// Every step is played from the first on, because each frame is encoded against the one before it;
// first_measured only picks whose bytes are added up. It must not exceed steps.size(), as the
// frames counter subtracts it unsigned.
struct Workload {
  std::vector<Step> steps;
  size_t first_measured = 1;  // the frames before it set the screen up
};

template <typename F>
std::vector<Step> Record(F body, int tests_before_key = 0, std::string answer = {}) {
  return RecordFrames(body, tests_before_key, std::move(answer));
}

Workload Greet() {
  return {Record([](Console& c, FrameRecorder&, pc::Machine&) { GreetMain(c); }, 2000, "Ann\r"), 1};
}

const char* kFrame = "\xC9\xBB\xC8\xBC\xBA\xCD";

Workload ZoomedWindow() {
  return {Record([](Console& c, FrameRecorder& r, pc::Machine& m) {
            ScreenDemoText(c);
            r.Take(m);
            // 12 and 40 are 18 - 6 and 60 - 20 from the PaintWindow call below, and 2 is the
            // argument passed there just before save; changing the window's corners means changing
            // this size too.
            std::string save(size_t(SaveBytes(12, 40, 2)), '\0');
            PaintWindow(c, 500, kFrame, 20, 6, 60, 18, 0x1F, 0x1E, 1, 0x08, 2, save);
            WriteAt(c, 8, 23, "A zoomed box with a shadow.", 0x1F);
          }),
          1};
}

// first_measured is 0 here, so the first drawing on a fresh screen counts, which the other
// workloads leave out as set-up.
Workload FullRedraw() {
  return {Record([](Console& c, FrameRecorder&, pc::Machine&) { ScreenDemoText(c); }), 0};
}

Workload ClearScreen() {
  return {Record([](Console& c, FrameRecorder& r, pc::Machine& m) {
            ScreenDemoText(c);
            r.Take(m);
            ConColor(c, 7, 1);  // the colours the text was printed on
            ConCls(c);
          }),
          1};
}

Workload WindowClosing() {
  std::vector<Step> steps = Record([](Console& c, FrameRecorder& r, pc::Machine& m) {
    ScreenDemoText(c);
    std::string save(size_t(SaveBytes(12, 40, 2)), '\0');
    PaintWindow(c, 0, kFrame, 20, 6, 60, 18, 0x1F, 0x1E, 0, 0x08, 2, save);
    WriteAt(c, 8, 23, "A window over a full screen.", 0x1F);
    r.Take(m);
    RestoreRect(c, 6, 20, 12, 40, 2, save);
  });
  // Only the last frame, with the window gone, is measured: 3 steps give index 2, so the two
  // before it are drawn but not counted.
  return {steps, steps.size() - 1};
}

// A menu bar on row 1 whose highlight moves right item by item and back, the cursor hidden.
Workload MenuBar() {
  return {Record([](Console& c, FrameRecorder& r, pc::Machine& m) {
            ScreenDemoText(c);
            ConLocate(c, 1, 1, 0);
            const char* items[] = {" File ", " Edit ", " View ", " Search ", " Options ", " Window ", " Help "};
            int cols[7];
            std::string bar;
            for (int i = 0; i < 7; ++i) {
              // Columns count from 1, so an item starts one past the text already in the bar: "
              // File ", " Edit " and " View " are 6 wide, which gives 1, 7, 13 and then 19.
              cols[i] = int(bar.size()) + 1;
              bar += items[i];
            }
            // The items take 49 columns; the 31 blanks carry the bar's colour to the end of the
            // row.
            bar.resize(80, ' ');
            WriteAt(c, 1, 1, bar, 0x70);
            int at = 0;
            WriteAt(c, 1, cols[0], items[0], 0x1F);
            // Taken before the highlight first moves, so that drawing the screen and the bar stays
            // out of the measured frames.
            r.Take(m);
            int order[] = {1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1, 0};
            for (int next : order) {
              // Both writes come before the Take, so no recorded frame shows two lit items or
              // none. Going from item 0 to 1 recolours columns 1 to 6 and then 7 to 12.
              WriteAt(c, 1, cols[at], items[at], 0x70);
              WriteAt(c, 1, cols[next], items[next], 0x1F);
              at = next;
              r.Take(m);
            }
          }),
          1};
}

pc::term::TerminalInfo InfoOf(const char* term) {
  setenv("TERM", term, 1);  // for what the run starts
  pc::Settings settings;
  settings.term = term;
  auto info = pc::term::ReadTerminalInfo(STDOUT_FILENO, settings, true);
  return info ? *info : pc::term::TerminalInfo{};
}

void BM_TerminalBytes(benchmark::State& state, Workload (*make)(), const char* term) {
  const Workload w = make();
  const pc::term::TerminalInfo info = InfoOf(term);
  size_t ours = 0, theirs = 0;
  std::string wrong;
  for (auto _ : state) {
    // Reset on each pass, so the counters give the bytes of one replay however many iterations
    // run.
    ours = theirs = 0;
    pc::term::CellEncoder encoder(info.caps);
    encoder.Resize(25, 80);
    termmodel::Terminal our_screen(25, 80, info.caps.bce), their_screen(25, 80, info.caps.bce);
    // The start-up bytes of both sides go to their models but into neither total, which compare
    // the drawing of frames alone.
    our_screen.Feed(info.enter);
    CursesReplayer curses(term);
    if (!curses.ok()) {
      state.SkipWithError("curses does not know the terminal");
      return;
    }
    their_screen.Feed(curses.start_bytes());
    for (size_t i = 0; i < w.steps.size(); ++i) {
      const Step& s = w.steps[i];
      std::string out;
      encoder.Encode(s.frame, s.scrolls, out);
      std::string theirs_out = curses.Draw(s.frame, s.scrolls);
      if (i >= w.first_measured) {
        ours += out.size();
        theirs += theirs_out.size();
      }
      our_screen.Feed(out);
      their_screen.Feed(theirs_out);
      // Only the first mismatch is kept, since a screen that went wrong once may stay wrong in
      // later frames and hide where it began.
      if (wrong.empty()) {
        if (std::string d = termmodel::Difference(our_screen, s.frame, info.caps); !d.empty())
          wrong = "ours, frame " + std::to_string(i) + ": " + d;
        else if (std::string e = termmodel::Difference(their_screen, s.frame, info.caps); !e.empty())
          wrong = "curses, frame " + std::to_string(i) + ": " + e;
      }
    }
  }
  if (!wrong.empty()) state.SkipWithError(wrong.c_str());
  state.counters["frames"] = double(w.steps.size() - w.first_measured);
  state.counters["ours"] = double(ours);
  state.counters["curses"] = double(theirs);
  // Below 1 means fewer bytes than curses: 300 against 400 gives 0.75. The 0 stands in when curses
  // wrote nothing, to avoid dividing by zero.
  state.counters["ratio"] = theirs ? double(ours) / double(theirs) : 0;
}

// The workload's name serves twice, pasted into the benchmark's name and passed as the function
// that records it. One iteration is enough, as each pass replays the same frames. The last line
// has no semicolon because the use supplies it.
#define TERMINAL_BYTES(workload)                                                              \
  BENCHMARK_CAPTURE(BM_TerminalBytes, workload##_xterm_256color, workload, "xterm-256color")  \
      ->Iterations(1);                                                                         \
  BENCHMARK_CAPTURE(BM_TerminalBytes, workload##_tmux_256color, workload, "tmux-256color")    \
      ->Iterations(1);                                                                         \
  BENCHMARK_CAPTURE(BM_TerminalBytes, workload##_screen_256color, workload, "screen-256color") \
      ->Iterations(1);                                                                         \
  BENCHMARK_CAPTURE(BM_TerminalBytes, workload##_linux, workload, "linux")->Iterations(1)

TERMINAL_BYTES(Greet);
TERMINAL_BYTES(ZoomedWindow);
TERMINAL_BYTES(FullRedraw);
TERMINAL_BYTES(ClearScreen);
TERMINAL_BYTES(WindowClosing);
TERMINAL_BYTES(MenuBar);

}  // namespace

BENCHMARK_MAIN();
