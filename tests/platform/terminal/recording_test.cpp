// Recordings end to end: PC_RECORD of a headless run holds, event by event, the bytes that draw
// each screen the run would have drawn on a terminal, at its virtual time, and its last screen
// is the dump; a run in a tmux pane records what the terminal is sent; JSON strings and UTF-8
// split over outputs; a recording that cannot be written is reported.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/files.h"
#include "console/keys.h"
#include "console/runner.h"
#include "console/screen.h"
#include "greet/greet.h"
#include "lextrap/lextrap.h"
#include "platform/terminal/asciicast.h"
#include "platform/core/codepage.h"
#include "platform/headless/headless.h"
#include "platform/headless/keyscript.h"
#include "platform/machine.h"
#include "platform/terminal/frame_recording.h"
#include "platform/terminal/presenter.h"
#include "support/tmux_session.h"
#include "support/asciicast_reader.h"
#include "support/terminal_model.h"
#include "support/dos_tree.h"
#include "support/test_support.h"
#include "windemo/windemo.h"

namespace {

std::string Read(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// The screens a headless run hands its recording, each once, with their virtual times.
struct Drawn : pc::ScreenRecording {
  std::vector<std::pair<double, pc::term::Frame>> frames;
  void Draw(pc::Machine& m, double seconds) override {
    pc::term::Frame f = pc::term::FrameOf(m);
    m.TakeScrolls();
    if (frames.empty() || !(frames.back().second == f)) frames.emplace_back(seconds, f);
  }
  void Beep(double) override {}
};

// The run of main on the script as the runner makes it, its screens taken as they are drawn;
// drive C: and the working directory are drive when it is given.
std::vector<std::pair<double, pc::term::Frame>> DrawnFrames(const std::function<void(Console&)>& main,
                                                             const std::string& script,
                                                             const std::string& drive = {}) {
  std::ostringstream out;
  pc::Settings settings;
  if (!drive.empty()) settings.drive_c = settings.working_dir = drive;
  pc::Machine m(settings, pc::MakeVirtualClock());
  pc::HeadlessPresenter p(pc::ParseKeyScript(script), out);
  Drawn drawn;
  p.SetRecording(&drawn);
  m.SetPresenter(&p);
  p.Start(m);
  {
    Console c(m);
    try {
      main(c);
    } catch (const pc::InputExhausted&) {
    } catch (const ProgramEnd&) {
    }
    ConDrawNow(c);
    ConSetInKeyTrap(c, true);
    ConClose(c);
    if (!c.cursor_visible) m.SetCursor(c.row - 1, (c.col == 0 ? pc::kCols : c.col) - 1);
  }
  p.Finish(m, 0);
  m.SetPresenter(nullptr);
  return drawn.frames;
}

// Whether two frames look the same on a terminal: the cells as shown (a blank shows only its
// background), the cursor where it is visible. A frame that only moves a hidden cursor, or
// changes what is not seen, sends the terminal nothing.
bool LookTheSame(const pc::term::Frame& a, const pc::term::Frame& b, const pc::term::TermCaps& caps) {
  for (size_t i = 0; i < a.cells.size(); i += 2)
    if (!termmodel::SameLook(termmodel::Expected(a.cells[i], a.cells[i + 1], caps, a.mono),
                             termmodel::Expected(b.cells[i], b.cells[i + 1], caps, b.mono)))
      return false;
  if (a.cursor_visible != b.cursor_visible) return false;
  return !a.cursor_visible ||
         (a.cursor_row == b.cursor_row && a.cursor_col == b.cursor_col && a.cursor_block == b.cursor_block);
}

// The frame a screen dump holds (its text back in code page 437).
pc::term::Frame FrameOfDump(const std::string& dump) {
  pc::term::Frame f;
  for (int r = 0; r < pc::kRows; ++r) {
    const std::string line = LineOf(dump, r + 1);
    std::string_view text = line;
    const std::string attrs = LineOf(dump, pc::kRows + 2 + r);
    for (int c = 0; c < pc::kCols && !text.empty(); ++c) {
      char32_t ch = 0;
      size_t len = 1;
      pc::DecodeUtf8(text, ch, len);
      text.remove_prefix(len);
      const size_t i = size_t(r * pc::kCols + c) * 2;
      f.cells[i] = ch < 0x80 ? uint8_t(ch) : pc::UnicodeToCp437(ch);
      f.cells[i + 1] = uint8_t(std::stoi(attrs.substr(size_t(c) * 2, 2), nullptr, 16));
    }
  }
  int row = 0, col = 0;
  char shown[16] = {};
  std::sscanf(LineOf(dump, 2 * pc::kRows + 2).c_str(), "cursor %d %d %15s", &row, &col, shown);
  f.cursor_row = row - 1;
  f.cursor_col = col - 1;
  f.cursor_visible = std::string(shown) == "visible";
  return f;
}

TEST(Recording, AHeadlessRunReplaysFrameByFrameAndEndsOnTheDump) {
  struct Case {
    const char* name;
    Program program;
    std::function<void(Console&)> main;
    std::string script;
    size_t frames;  // at least
  } cases[] = {
      {"greet", GreetProgram(), GreetMain, "{Wait:300}xAnn", 300},
      // The title, the bar, the zoom demonstration's growing windows, a key back, the bar again.
      {"windemo", WindemoProgram(), WindemoMain, "x{Wait:100}dz {Left}", 20},
      // A program with a key trap set takes its keys between statements, never testing the
      // keyboard: a screen for each key typed.
      {"lextrap", LextrapProgram(), LextrapMain, "SAMPLE\nI\nS\n", 10},
  };
  DosTree dir, drive;
  drive.File("SAMPLE.BAS", "10 PRINT LOCAL\r\n20 OUTPUT$ = \"done\"\r\n");
  const pc::term::TermCaps caps = pc::term::RecordingCaps(pc::Settings{});
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::string file = dir.root() + "/" + k.name + ".cast";
    RunResult r = RunInProcess(k.program, k.script,
                               {.env = {{"PC_RECORD", file}, {"PC_DRIVE_C", drive.root()}}, .args = {}, .working_dir = drive.root()});
    ASSERT_EQ(r.status, kStatusScriptEnded) << r.err;
    cast::Recording rec;
    std::string error;
    ASSERT_TRUE(cast::ReadRecording(Read(file), rec, error)) << error;
    EXPECT_EQ(rec.version, 2);
    EXPECT_EQ(rec.width, 80);
    EXPECT_EQ(rec.height, 25);
    EXPECT_EQ(rec.term, "xterm-256color");

    std::vector<std::pair<double, pc::term::Frame>> drawn;
    for (const auto& f : DrawnFrames(k.main, k.script, drive.root()))
      if (drawn.empty() || !LookTheSame(drawn.back().second, f.second, caps)) drawn.push_back(f);
    ASSERT_GE(drawn.size(), k.frames);
    termmodel::Terminal t(pc::kRows, pc::kCols, caps.bce);
    size_t frame = 0;
    for (const cast::Event& e : rec.events) {
      ASSERT_EQ(e.type, "o");
      t.Feed(e.data);
      if (e.data == "\a") continue;  // a beep draws nothing
      ASSERT_LT(frame, drawn.size());
      EXPECT_NEAR(e.time, drawn[frame].first, 1e-6) << "frame " << frame;  // written to the microsecond
      ASSERT_EQ(termmodel::Difference(t, drawn[frame].second, caps), "") << "frame " << frame;
      ++frame;
    }
    EXPECT_EQ(frame, drawn.size());
    EXPECT_EQ(termmodel::Difference(t, FrameOfDump(r.dump), caps), "");
  }
}

// Every event's time is at or after the one before, from 0 up to the run's virtual length.
TEST(Recording, TimesNeverGoBackwards) {
  DosTree dir;
  const std::string file = dir.root() + "/greet.cast";
  RunResult r = RunInProcess(GreetProgram(), "{Wait:2000}x{Wait:500}Ann{Enter}", {.env = {{"PC_RECORD", file}}, .args = {}});
  ASSERT_EQ(r.status, 0) << r.err;
  cast::Recording rec;
  std::string error;
  ASSERT_TRUE(cast::ReadRecording(Read(file), rec, error)) << error;
  ASSERT_GT(rec.events.size(), 100u);
  EXPECT_EQ(rec.events.front().time, 0);
  for (size_t i = 1; i < rec.events.size(); ++i) ASSERT_GE(rec.events[i].time, rec.events[i - 1].time) << i;
  // The bounce for two seconds, the name after half a second more, the closing pause.
  EXPECT_GT(rec.events.back().time, 3.5);
  EXPECT_LT(rec.events.back().time, 5);
}

// A run in a terminal records the bytes the terminal is sent, with their real times: the
// modes at the start, each screen, and the modes switched off at the end.
TEST(Recording, ARunInATerminalRecordsWhatTheTerminalIsSent) {
  if (!tmuxtest::TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  DosTree dir;
  const std::string file = dir.root() + "/greet.cast";
  tmuxtest::Session s("env -u PC_KEYS -u PC_SCREEN PC_RECORD=" + tmuxtest::Quote(file) + " " +
                      std::string(SUITE_BINARY_DIR) + "/greet/greet");
  ASSERT_TRUE(s.ok());
  ASSERT_TRUE(s.WaitFor("Hit any key")) << s.Text();
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  s.Keys("x");
  ASSERT_TRUE(s.WaitFor("What is your name?")) << s.Text();
  for (const char* key : {"A", "n", "n"}) {
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    s.Keys(key);
  }
  ASSERT_TRUE(s.WaitFor("What is your name? Ann")) << s.Text();
  s.Keys("Enter");
  ASSERT_TRUE(s.WaitFor("exit 0", 10)) << s.Text();

  cast::Recording rec;
  std::string error;
  ASSERT_TRUE(cast::ReadRecording(Read(file), rec, error)) << error;
  EXPECT_EQ(rec.term, "tmux-256color");
  ASSERT_GT(rec.events.size(), 10u);
  EXPECT_EQ(rec.events.front().data.rfind("\x1b[?1049h", 0), 0u) << Shown(rec.events.front().data);  // smcup
  EXPECT_NE(rec.events.back().data.find("\x1b[?1049l"), std::string::npos) << Shown(rec.events.back().data);
  for (size_t i = 1; i < rec.events.size(); ++i) ASSERT_GE(rec.events[i].time, rec.events[i - 1].time) << i;
  // Replayed, the events show the prompt with the name typed, later than the bounce by the
  // time the test waited before the key.
  termmodel::Terminal t(pc::kRows, pc::kCols, false);
  double bounce = -1, name = -1;
  for (const cast::Event& e : rec.events) {
    t.Feed(e.data);
    std::string screen;
    for (int r = 0; r < pc::kRows; ++r)
      for (int c = 0; c < pc::kCols; ++c) pc::AppendUtf8(screen, t.At(r, c).ch);
    if (bounce < 0 && screen.find("Hit any key") != std::string::npos) bounce = e.time;
    if (name < 0 && screen.find("What is your name? Ann") != std::string::npos) name = e.time;
  }
  ASSERT_GE(bounce, 0);
  ASSERT_GE(name, 0);
  EXPECT_GT(name - bounce, 0.4);
}

// Output is cut into events as it comes; a character whose bytes are split over two outputs is
// written whole with the second; the strings are JSON with every control code escaped.
TEST(Recording, EventsAreJsonStringsOfWholeCharacters) {
  DosTree dir;
  const std::string file = dir.root() + "/unit.cast";
  pc::Asciicast a;
  ASSERT_TRUE(a.Open(file, "xterm\"256"));
  struct Step {
    double time;
    std::string bytes;
  } steps[] = {
      {0.5, "\x1b[H\"q\\ \n\r\t\b\x7f\x01"},
      {0.75, "a\xe2\x94"},  // the line character's third byte comes with the next output
      {0.25, "\x80z"},      // an earlier time counts as the last one
      {1.0, "\xff\xc3("},   // bytes that begin no character
      {2.0, ""},            // nothing to record
      {2.5, "\xf0\x9f"},    // a character never finished: written at the close
  };
  for (const Step& s : steps) a.Output(s.time, s.bytes);
  ASSERT_TRUE(a.Close()) << a.reason();
  EXPECT_EQ(Read(file),
            "{\"version\": 2, \"width\": 80, \"height\": 25, \"env\": {\"TERM\": \"xterm\\\"256\"}}\n"
            "[0.500000, \"o\", \"\\u001b[H\\\"q\\\\ \\n\\r\\t\\b\\u007f\\u0001\"]\n"
            "[0.750000, \"o\", \"a\"]\n"
            "[0.750000, \"o\", \"\xe2\x94\x80z\"]\n"
            "[1.000000, \"o\", \"\xef\xbf\xbd\xef\xbf\xbd(\"]\n"
            "[2.500000, \"o\", \"\xef\xbf\xbd\xef\xbf\xbd\"]\n");
  cast::Recording rec;
  std::string error;
  EXPECT_TRUE(cast::ReadRecording(Read(file), rec, error)) << error;
}

// A recording that cannot be written whole is reported with the file and the reason, and a run
// that would have ended with status 0 or 3 ends with 1; the program runs as without it.
TEST(Recording, ARecordingThatCannotBeWrittenIsReported) {
  DosTree dir;
  const std::string file = dir.root() + "/full.cast";
  std::filesystem::create_symlink("/dev/full", file);
  for (const std::string script : {"{Wait:300}xAnn", "{Wait:300}xAnn{Enter}"}) {
    RunResult r = RunInProcess(GreetProgram(), script, {.env = {{"PC_RECORD", file}}, .args = {}});
    RunResult plain = RunInProcess(GreetProgram(), script);
    EXPECT_EQ(r.status, 1) << script;
    EXPECT_EQ(r.err, "greet: PC_RECORD=" + file + ": the recording could not be written: No space left on device\n");
    EXPECT_EQ(r.dump, plain.dump);
  }
}

}  // namespace
