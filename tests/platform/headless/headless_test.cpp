// The headless mode: key script syntax, the end-of-script rule, the dump, settings errors.
#include "platform/headless/headless.h"

#include <gtest/gtest.h>

#include <cmath>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "console/keys.h"
#include "console/machine_access.h"
#include "console/runner.h"
#include "console/screen.h"
#include "console/timing.h"
#include "demo/screendemo.h"
#include "platform/headless/keyscript.h"
#include "support/test_support.h"

namespace {

using Kind = pc::ScriptEvent::Kind;

pc::BiosKey Only(const std::string& script) {
  auto events = pc::ParseKeyScript(script);
  EXPECT_EQ(events.size(), 1u) << script;
  EXPECT_EQ(events.at(0).kind, Kind::Key) << script;
  return events.at(0).key;
}

TEST(KeyScript, NamedKeysGiveTheirBiosCodes) {
  struct Case { const char* script; uint8_t ascii; uint8_t scan; } cases[] = {
      {"{Enter}", 13, 0x1C}, {"\n", 13, 0x1C}, {"\r\n", 13, 0x1C}, {"{Esc}", 27, 0x01},
      {"{Tab}", 9, 0x0F}, {"{Bksp}", 8, 0x0E}, {"{Up}", 0, 72}, {"{Down}", 0, 80},
      {"{Left}", 0, 75}, {"{Right}", 0, 77}, {"{Home}", 0, 71}, {"{End}", 0, 79},
      {"{PgUp}", 0, 73}, {"{PgDn}", 0, 81}, {"{Ins}", 0, 82}, {"{Del}", 0, 83},
      {"{F1}", 0, 59}, {"{F2}", 0, 60}, {"{F3}", 0, 61}, {"{F10}", 0, 68}, {"{F11}", 0, 133},
      {"{F12}", 0, 134}, {"{Ctrl+Left}", 0, 115}, {"{Ctrl+Right}", 0, 116}, {"{Alt+X}", 0, 0x2D},
      {"{Alt+a}", 0, 0x1E}, {"{Shift+F1}", 0, 84}, {"{Ctrl+F1}", 0, 94}, {"{Alt+F1}", 0, 104},
      {"{Ctrl+Home}", 0, 119}, {"{Ctrl+End}", 0, 117}, {"{Ctrl+PgUp}", 0, 132},
      {"{Ctrl+PgDn}", 0, 118}, {"{{", '{', 0x1A}, {"}", '}', 0x1B}, {"a", 'a', 0x1E},
      {"A", 'A', 0x1E}, {" ", ' ', 0x39}, {"1", '1', 0x02}, {"é", 0x82, 0}, {"░", 176, 0},
  };
  for (const Case& k : cases) {
    pc::BiosKey key = Only(k.script);
    EXPECT_EQ(key.ascii, k.ascii) << k.script;
    EXPECT_EQ(key.scan, k.scan) << k.script;
  }
}

TEST(KeyScript, WaitsAndMouseEvents) {
  auto e = pc::ParseKeyScript("a{Wait:250}{MouseLeft}{MouseRight}{MouseBoth}{Mouse:-2,5}b");
  ASSERT_EQ(e.size(), 7u);
  EXPECT_EQ(e[1].kind, Kind::Wait);
  EXPECT_EQ(e[1].ms, 250);
  EXPECT_EQ(e[2].buttons, 1);
  EXPECT_EQ(e[3].buttons, 2);
  EXPECT_EQ(e[4].buttons, 3);
  EXPECT_EQ(e[5].kind, Kind::Move);
  EXPECT_EQ(e[5].rows, -2);
  EXPECT_EQ(e[5].cols, 5);
  EXPECT_TRUE(pc::UsesMouse(e));
  EXPECT_FALSE(pc::UsesMouse(pc::ParseKeyScript("abc{F1}")));
}

TEST(KeyScript, UnknownNamesAreRejectedWithTheName) {
  for (const char* bad : {"{Foo}", "{F13}", "{Wait:x}", "{Mouse:1}", "{Enter", "{}"}) {
    try {
      pc::ParseKeyScript(bad);
      ADD_FAILURE() << bad;
    } catch (const pc::KeyScriptError& e) {
      EXPECT_NE(std::string(e.what()).find("key script"), std::string::npos);
    }
  }
  try {
    pc::ParseKeyScript("ab{Foo}");
  } catch (const pc::KeyScriptError& e) {
    EXPECT_NE(std::string(e.what()).find("{Foo}"), std::string::npos);
  }
}

TEST(Headless, WaitHoldsTheNextKeyBackInVirtualTime) {
  Rig rig("{Wait:100}x");
  double start = rig.m().Seconds();
  int tests = 0;
  while (!ConKeyWaiting(rig.c())) ++tests;
  EXPECT_NEAR(rig.m().Seconds() - start, 0.1, 0.002);
  EXPECT_GE(tests, 99);
  EXPECT_EQ(ConInkey(rig.c()), "x");
}

// A hold is elapsed time: one that ends past midnight ends, both in a key read and in a loop
// of keyboard tests, while the time of day wraps as the BIOS clock does.
TEST(Headless, AWaitPastMidnightEnds) {
  Rig rig("{Wait:43200010}x");
  std::string typed = ConInkey(rig.c());  // the hold begins
  rig.m().clock().Sleep(43199.0);  // just before midnight: the last 1,010 ms pass in tests
  for (int tests = 0; typed.empty() && tests < 5000; ++tests) typed = ConInkey(rig.c());
  ASSERT_EQ(typed, "x");
  EXPECT_LT(rig.m().Seconds(), 2.0);  // the clock went over midnight
  for (int ms : {43199000, 43200000, 50000000, 999999999}) {
    Rig held("{Wait:" + std::to_string(ms) + "}x");
    EXPECT_EQ(ConWaitKey(held.c()), "x") << ms;
    double expected = std::fmod(12 * 3600.0 + ms / 1000.0, 86400.0);
    EXPECT_NEAR(held.m().Seconds(), expected, 0.01) << ms;
  }
}

// A move larger than the screen stops at the edge in its direction, whatever its size.
TEST(Headless, AMouseMoveOfAnySizeStopsAtTheEdge) {
  struct Case { const char* move; int x, y; } cases[] = {
      {"{Mouse:1,2}", 336, 108},
      {"{Mouse:-99999999,-99999999}", 0, 0},
      {"{Mouse:999999999,999999999}", 632, 192},
      {"{Mouse:268435456,-99999999}", 0, 192},
      {"{Mouse:-99999999,300000000}", 632, 0},
      {"{Mouse:30,-81}{Mouse:-1,1}", 8, 184},
  };
  for (const Case& k : cases) {
    Rig rig(k.move);
    pc::Regs r;
    r.ax = 0;
    rig.m().Interrupt(0x33, r);
    ASSERT_EQ(r.ax, 0xFFFF) << k.move;  // the script moves the mouse: a driver is present
    while (!rig.presenter->ScriptUsedUp()) ConKeyWaiting(rig.c());
    r.ax = 3;
    rig.m().Interrupt(0x33, r);
    EXPECT_EQ(r.cx, k.x) << k.move;
    EXPECT_EQ(r.dx, k.y) << k.move;
  }
}

TEST(Headless, ScriptEndAfter1000EmptyTestsEndsTheRun) {
  Program p{"poller", ProgramKind::Screen, [](Console& c) {
              ConPrint(c, "polling");
              for (;;) ConInkey(c);
            }};
  RunResult r = RunInProcess(p, "ab");
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(LineOf(r.out, 1), "polling");
}

TEST(Headless, AMousePressTheProgramNeverReadsDoesNotHoldTheScriptUp) {
  std::string typed;
  Program p{"poller", ProgramKind::Screen, [&](Console& c) {
              for (;;) typed += ConInkey(c);
            }};
  EXPECT_EQ(RunInProcess(p, "{MouseLeft}").status, 3);
  EXPECT_EQ(RunInProcess(p, "{MouseLeft}{MouseRight}xy").status, 3);
  EXPECT_EQ(typed, "xy");
}

TEST(Headless, AKeyReadAfterTheScriptEndsTheRunAtOnce) {
  int reads = 0;
  Program p{"reader", ProgramKind::Screen, [&](Console& c) {
              for (;;) {
                ConWaitKey(c);
                ++reads;
              }
            }};
  RunResult r = RunInProcess(p, "xyz");
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(reads, 3);
}

TEST(Headless, AProgramThatEndsItselfExitsWithItsOwnStatus) {
  Program p{"ender", ProgramKind::Screen, [](Console& c) { ConEnd(c, 7); }};
  EXPECT_EQ(RunInProcess(p, "").status, 7);
  Program q{"plain", ProgramKind::Screen, [](Console& c) { ConPrint(c, "done"); }};
  EXPECT_EQ(RunInProcess(q, "").status, 0);
}

TEST(Headless, UnhandledErrorIsReportedOnTheScreenWithStatus1) {
  Program p{"failer", ProgramKind::Screen, [](Console& c) {
              ConPrint(c, "before");
              ConLocate(c, 30, 1);
            }};
  RunResult r = RunInProcess(p, "");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(LineOf(r.out, 2), "Error 5: Illegal function call");
  Program line{"lineprog", ProgramKind::Line, [](Console& c) { ConColor(c, 99); }};
  RunResult l = RunInProcess(line, "");
  EXPECT_EQ(l.status, 1);
  EXPECT_EQ(l.err, "lineprog: Error 5: Illegal function call\n");
  EXPECT_EQ(l.out, "");
}

TEST(Headless, BadSettingsAndScriptsStopTheStartWithStatus2) {
  Program p{"quiet", ProgramKind::Screen, [](Console&) {}};
  RunResult a = RunInProcess(p, "", {{{"PC_ADAPTER", "foo"}}, {}});
  EXPECT_EQ(a.status, 2);
  EXPECT_NE(a.err.find("PC_ADAPTER=foo"), std::string::npos);
  EXPECT_NE(a.err.find("vga, ega, mcga, cga, mono"), std::string::npos);
  RunResult b = RunInProcess(p, "{Bogus}");
  EXPECT_EQ(b.status, 2);
  EXPECT_NE(b.err.find("{Bogus}"), std::string::npos);
  for (const char* setting : {"PC_MOUSE", "PC_SPOOLER", "PC_SPOOLER_QUEUE", "PC_PALETTE"}) {
    RunResult c = RunInProcess(p, "", {{{setting, "maybe"}}, {}});
    EXPECT_EQ(c.status, 2) << setting;
    EXPECT_NE(c.err.find(setting), std::string::npos);
  }
  for (const char* value : {"cups:", "cupsy", "lp"}) {
    RunResult c = RunInProcess(p, "", {{{"PC_SPOOLER", value}}, {}});
    EXPECT_EQ(c.status, 2) << value;
    EXPECT_NE(c.err.find("cups:NAME"), std::string::npos) << c.err;
  }
}

// NO_COLOR counts when it is set and not empty, whatever its value; the palette gives way to it.
TEST(Settings, NoColorSetAndNotEmpty) {
  struct Case { const char* value; bool no_color; } cases[] = {{nullptr, false}, {"", false}, {"1", true}, {"0", true}};
  for (const Case& k : cases) {
    pc::Settings s = pc::Settings::Read([&](const char* name) -> const char* {
      return std::string_view(name) == "NO_COLOR" ? k.value : nullptr;
    });
    EXPECT_EQ(s.no_color, k.no_color) << (k.value ? k.value : "unset");
  }
}

// A drive C: that is not a directory, or a screen dump or a recording that could not be written,
// is a bad setting found at start.
TEST(Headless, PathSettingsAreCheckedAtStart) {
  const std::string dir = testing::TempDir() + "path_settings";
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/file") << "x";
  struct Case { const char* setting; std::string value; const char* said; } cases[] = {
      {"PC_DRIVE_C", dir + "/nothere", "No such file or directory"},
      {"PC_DRIVE_C", dir + "/file", "is not a directory"},
      {"PC_SCREEN", dir + "/nothere/screen.txt", "cannot be written: No such file or directory"},
      {"PC_SCREEN", dir, "cannot be written: it is a directory"},
      {"PC_SCREEN", dir + "/file/screen.txt", "cannot be written"},
      {"PC_SCREEN", dir + "/nothere/screen.svg", "cannot be written: No such file or directory"},
      {"PC_RECORD", dir + "/nothere/run.cast", "cannot be written: No such file or directory"},
      {"PC_RECORD", dir, "cannot be written: it is a directory"},
  };
  Program p{"quiet", ProgramKind::Screen, [](Console& c) { ConPrint(c, "ran"); }};
  for (const Case& k : cases) {
    RunResult r = RunInProcess(p, "", {{{k.setting, k.value}}, {}});
    EXPECT_EQ(r.status, 2) << k.setting << "=" << k.value;
    EXPECT_NE(r.err.find(std::string(k.setting) + "=" + k.value), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(k.said), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");  // the program never ran
  }
  // Good values run: a directory for C:, a new file in a directory that exists, a file to replace.
  for (const auto& [setting, value] : std::map<std::string, std::string>{
           {"PC_DRIVE_C", dir}, {"PC_SCREEN", dir + "/new.txt"}, {"PC_RECORD", dir + "/new.cast"}})
    EXPECT_EQ(RunInProcess(p, "", {{{setting, value}}, {}}).status, 0) << setting;
  EXPECT_EQ(RunInProcess(p, "", {{{"PC_SCREEN", dir + "/file"}}, {}}).status, 0);
  std::filesystem::remove_all(dir);
}

// The dump, and the picture, replace what the file held, whether that was longer or shorter.
TEST(Headless, TheScreenFileIsReplacedWhole) {
  const std::string dir = testing::TempDir() + "screen_file";
  std::filesystem::create_directories(dir);
  auto read = [](const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  };
  Program p{"quiet", ProgramKind::Screen, [](Console& c) { ConPrint(c, "ran"); }};
  for (const std::string ext : {"", ".svg"}) {
    ASSERT_EQ(RunInProcess(p, "", {{{"PC_SCREEN", dir + "/fresh" + ext}}, {}}).status, 0);
    const std::string dump = read(dir + "/fresh" + ext);
    ASSERT_NE(dump.find("ran"), std::string::npos);
    for (size_t old_size : {dump.size() * 3, dump.size(), size_t(5)}) {
      std::ofstream(dir + "/old" + ext, std::ios::binary) << std::string(old_size, 'x');
      ASSERT_EQ(RunInProcess(p, "", {{{"PC_SCREEN", dir + "/old" + ext}}, {}}).status, 0);
      EXPECT_EQ(read(dir + "/old" + ext), dump) << "over " << old_size << " bytes" << ext;
    }
  }
  std::filesystem::remove_all(dir);
}

// A dump that cannot be written whole is said on stderr with the file and the reason, and a
// run that would have ended with 0 or 3 ends with 1; another status of the program's stays.
TEST(Headless, AScreenDumpThatCannotBeWrittenWholeIsReportedWithStatus1) {
  const std::string said = "quiet: PC_SCREEN=/dev/full: the screen could not be written: No space left on device\n";
  struct Case {
    std::function<void(Console&)> main;
    int status;
  } cases[] = {
      {[](Console& c) { ConPrint(c, "ran"); }, 1},
      {[](Console& c) { ConWaitKey(c); }, 1},  // the script is used up: 3
      {[](Console& c) { ConEnd(c, 7); }, 7},
      {[](Console& c) { ConLocate(c, 30, 1); }, 1},  // a run-time error
  };
  for (const Case& k : cases) {
    RunResult r = RunInProcess({"quiet", ProgramKind::Screen, k.main}, "", {{{"PC_SCREEN", "/dev/full"}}, {}});
    EXPECT_EQ(r.status, k.status);
    EXPECT_EQ(r.err, said);
  }
  // A disk that fills up in the middle of the dump: what was written stays, and nothing else.
  const std::string file = testing::TempDir() + "screen_full_" + std::to_string(getpid());
  RunResult r;
  WithFileSizeLimit(1000, [&] {
    r = RunInProcess({"quiet", ProgramKind::Screen, [](Console& c) { ConPrint(c, "ran"); }}, "",
                     {{{"PC_SCREEN", file}}, {}});
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "quiet: PC_SCREEN=" + file + ": the screen could not be written: File too large\n");
  EXPECT_EQ(std::filesystem::file_size(file), 1000u);
  std::remove(file.c_str());
  // The program as a user runs it.
  CommandResult greet = RunCommandApart("PC_KEYS='Ann{Enter}' PC_SCREEN=/dev/full " + std::string(SUITE_BINARY_DIR) +
                                        "/greet/greet");
  EXPECT_EQ(greet.status, 1);
  EXPECT_EQ(greet.err, "greet: PC_SCREEN=/dev/full: the screen could not be written: No space left on device\n");
}

TEST(LinePresenter, PrintedTextGoesToStdoutAsUtf8Lines) {
  Program p{"lines", ProgramKind::Line, [](Console& c) {
              ConPrint(c, "caf\x82 \xB0");
              ConNewLine(c);
              ConLocate(c, 10, 1);  // positioning changes only the video memory
              ConCls(c);
              ConPrint(c, "two");
              ConTab(c, 8);
              ConPrint(c, "x");
              ConNewLine(c);
            }};
  RunResult r = RunInProcess(p, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "café ░\ntwo    x\n");
}

TEST(LinePresenter, AWrappedLineEndsWhereTheScreenWrapsIt) {
  Program p{"wrap", ProgramKind::Line, [](Console& c) {
              ConPrint(c, std::string(81, 'a'));
              ConNewLine(c);
              ConPrint(c, std::string(80, 'b'));
              ConNewLine(c);
              ConPrint(c, "c");
              ConNewLine(c);
            }};
  EXPECT_EQ(RunInProcess(p, "").out,
            std::string(80, 'a') + "\na\n" + std::string(80, 'b') + "\n\nc\n");
}

TEST(ScreenDump, HasTextAttributesCursorAndBeeps) {
  Program p{"dumper", ProgramKind::Screen, [](Console& c) {
              ConColor(c, 14, 1);
              ConPrint(c, "\x01 hi");
              ConBeep(c, 2);
              ConLocate(c, 3, 7, 0);
            }};
  RunResult r = RunInProcess(p, "");
  const std::string& d = r.dump;
  EXPECT_EQ(LineOf(d, 1), "☺ hi" + std::string(76, ' '));
  EXPECT_EQ(LineOf(d, 26), "--");
  std::string attrs = "1E1E1E1E";
  for (int i = 0; i < 76; ++i) attrs += "07";
  EXPECT_EQ(LineOf(d, 27), attrs);
  EXPECT_EQ(LineOf(d, 52), "cursor 3 7 hidden");  // a hidden cursor ends where the program left it
  EXPECT_EQ(LineOf(d, 53), "beeps 2");
  EXPECT_EQ(LineOf(d, 54), "");
}

// The same run of the demonstration in process and as a process gives the same screen.
TEST(ScreenDemo, InProcessRunMatchesTheProcessRun) {
  RunResult in = RunInProcess(ScreenDemoProgram(), "{Wait:50}x");
  ASSERT_EQ(in.status, 3);  // the script ends while the demo waits for its second key
  EXPECT_NE(in.dump.find("Row 25 stays put"), std::string::npos);
  EXPECT_EQ(LineOf(in.dump, 25).rfind("Row 25 stays put ☺ ☻ ░▒▓█ ═║", 0), 0u);

  std::string dump_file = testing::TempDir() + "screendemo_dump.txt";
  std::string cmd = std::string("PC_KEYS='{Wait:50}x' PC_SCREEN=") + dump_file + " " + SUITE_BINARY_DIR +
                    "/tests/screendemo </dev/null";
  EXPECT_EQ(RunCommand(cmd), 3);
  std::ifstream f(dump_file);
  std::stringstream ss;
  ss << f.rdbuf();
  EXPECT_EQ(ss.str(), in.dump);

  // stdin is the key script when PC_KEYS is unset and stdin is not a terminal.
  std::string out;
  EXPECT_EQ(RunCommand(std::string("printf 'xy' | ") + SUITE_BINARY_DIR + "/tests/screendemo", &out), 0);
  EXPECT_EQ(LineOf(out, 25).substr(0, 16), "Row 25 stays put");
}

// A script is read as the program takes its keys: one that never ends still runs the program
// to its end, in bounded memory.
TEST(ScreenDemo, AKeyScriptIsReadAsTheKeysAreTaken) {
  const std::string demo = std::string(SUITE_BINARY_DIR) + "/tests/screendemo";
  std::string out;
  EXPECT_EQ(RunCommand("yes | timeout 20 " + demo + " >/dev/null; echo \"status $?\"", &out), 0);
  EXPECT_EQ(out, "status 0\n");
  // An unknown name in a piped script ends the run when the script reaches it; in a script file
  // it is found before the program starts.
  const std::string file = testing::TempDir() + "bogus_script.txt";
  std::ofstream(file) << "xy{Bogus}";
  struct Case { std::string command, said; } cases[] = {
      {"printf 'x{Bogus}' | " + demo, "screendemo: key script: unknown key {Bogus}\nstatus 2\n"},
      {demo + " < " + file, "screendemo: key script: unknown key {Bogus}\nstatus 2\n"},
      // Past the keys the program takes and past the look into the script for a mouse event
      // (the demonstration resets the mouse): never reached, the run ends as usual.
      {"{ printf x; head -c 70000 /dev/zero | tr '\\0' y; printf '{Bogus}'; } | " + demo, "status 0\n"},
  };
  for (const Case& k : cases) {
    std::string said;
    RunCommand("{ " + k.command + " >/dev/null; echo \"status $?\"; } 2>&1", &said);
    EXPECT_EQ(said, k.said) << k.command;
  }
  std::remove(file.c_str());
  // The mouse is present when a piped script moves it before the program resets the driver.
  Program probe{"probe", ProgramKind::Screen, [](Console& c) {
                  ConRegSet(c, reg::kAX, 0);
                  ConInterrupt(c, 0x33);
                  ConPrint(c, ConRegGet(c, reg::kAX) ? "mouse" : "no mouse");
                }};
  for (const auto& [script, shown] : {std::pair{"x{Mouse:1,1}", "mouse"}, std::pair{"xy", "no mouse"}}) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], script, strlen(script)), ssize_t(strlen(script)));
    close(fds[1]);
    std::ostringstream screen;
    pc::Settings settings;
    pc::Machine m(settings, pc::MakeVirtualClock());
    pc::HeadlessPresenter p(fds[0], screen);
    m.SetPresenter(&p);
    p.Start(m);
    {
      Console c(m);
      probe.main(c);
    }
    p.Finish(m, 0);
    m.SetPresenter(nullptr);
    close(fds[0]);
    EXPECT_EQ(LineOf(screen.str(), 1), shown) << script;
  }
}

// A key script on a pipe whose writer keeps it open, as `{ printf ...; sleep 6; } | program`
// does: the steps without a delay are in the pipe before the program starts; a thread writes
// each later step's bytes after its delay, then waits until it is told to close (or, so that no
// run waits for ever, until a long while has passed).
class OpenScript {
 public:
  struct Step {
    int after_ms;
    std::string bytes;
  };
  explicit OpenScript(std::vector<Step> steps) {
    int fds[2];
    if (pipe(fds) != 0) return;
    read_ = fds[0];
    write_ = fds[1];
    for (; !steps.empty() && steps.front().after_ms == 0; steps.erase(steps.begin()))
      (void)!write(write_, steps.front().bytes.data(), steps.front().bytes.size());
    writer_ = std::thread([this, steps] {
      for (const Step& step : steps) {
        std::this_thread::sleep_for(std::chrono::milliseconds(step.after_ms));
        if (!step.bytes.empty()) (void)!write(write_, step.bytes.data(), step.bytes.size());
      }
      for (int i = 0; i < 1000 && !close_now_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      Close();
    });
  }
  ~OpenScript() {
    close_now_ = true;
    if (writer_.joinable()) writer_.join();
    if (read_ >= 0) close(read_);
  }
  int read_end() const { return read_; }
  // The writer ends: the program sees the end of its script.
  void Close() {
    const int w = write_.exchange(-1);
    if (w >= 0) close(w);
  }

 private:
  int read_ = -1;
  std::atomic<int> write_{-1};
  std::atomic<bool> close_now_{false};
  std::thread writer_;
};

double RealMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A keyboard test takes what has come and waits a millisecond on the pipe, so a loop of tests
// neither stalls nor spins; the end-of-script rule counts only once the writer has ended.
TEST(Headless, AScriptThatStaysOpenIsTakenAsItComes) {
  OpenScript script({{0, "a"}, {1000, "k"}});
  struct Seen {
    bool timed_out = false;
    double timed_loop_ms = 0;
    int tests_until_key = 0;
    double wait_ms = 0;
    std::string key;
    bool survived_idle_tests = false;
  } seen;
  Program p{"open", ProgramKind::Screen, [&](Console& c) {
              ConWaitKey(c);  // the first bytes
              // A title-screen wait: 50 virtual ms of tests, then it goes on without a key.
              double start = RealMs(), t0 = ConTimer(c);
              while (!ConKeyWaiting(c) && ConTimer(c) - t0 < 0.05) {
              }
              seen.timed_out = !ConKeyWaiting(c);
              seen.timed_loop_ms = RealMs() - start;
              // A loop of tests until the key the writer sends a second after the start.
              start = RealMs();
              while (!ConKeyWaiting(c)) ++seen.tests_until_key;
              seen.wait_ms = RealMs() - start;
              seen.key = ConInkey(c);
              // More than the end-of-script rule's tests while the writer is still there.
              for (int i = 0; i < pc::HeadlessPresenter::kIdleTestsAtEnd + 100; ++i) ConInkey(c);
              seen.survived_idle_tests = true;
              script.Close();
              for (;;) ConInkey(c);
            }};
  RunOptions options;
  options.script_fd = script.read_end();
  RunResult r = RunInProcess(p, "", options);
  EXPECT_TRUE(seen.timed_out);
  EXPECT_GE(seen.timed_loop_ms, 25);  // about a millisecond a test: not a spin
  EXPECT_EQ(seen.key, "k");
  EXPECT_GE(seen.tests_until_key, 20);
  EXPECT_LE(seen.tests_until_key, 2 * seen.wait_ms + 10) << seen.wait_ms;
  EXPECT_TRUE(seen.survived_idle_tests);
  EXPECT_EQ(r.status, kStatusScriptEnded);
}

// The first look into a script that is still being written waits a while for its first bytes,
// so that `yes | program` or `printf ... | program` gives the keys from the program's start on,
// as a script file does; a writer that sends nothing holds the program up no longer than that.
TEST(Headless, TheFirstLookIntoAnOpenScriptWaitsForItsFirstBytes) {
  struct Case {
    std::vector<OpenScript::Step> steps;
    std::string seen;
  } cases[] = {{{{200, "x"}}, "x"}, {{}, ""}};
  for (const Case& k : cases) {
    OpenScript script(k.steps);
    std::string seen = "?";
    double waited = 0;
    Program p{"first", ProgramKind::Screen, [&](Console& c) {
                const double start = RealMs(), t0 = ConTimer(c);
                while (!ConKeyWaiting(c) && ConTimer(c) - t0 < 0.05) {
                }
                seen = ConInkey(c);
                waited = RealMs() - start;
              }};
    RunOptions options;
    options.script_fd = script.read_end();
    EXPECT_EQ(RunInProcess(p, "", options).status, 0);
    EXPECT_EQ(seen, k.seen);
    if (k.seen.empty()) {
      EXPECT_GE(waited, pc::HeadlessPresenter::kFirstBytesWaitMs * 0.9) << "a writer that sends nothing";
    }
    EXPECT_LT(waited, 3000);
  }
}

// The look for a mouse event when the program resets the driver takes what the writer has sent
// and ends soon after it went quiet.
TEST(Headless, AMouseResetTakesWhatAnOpenScriptHasSent) {
  Program probe{"probe", ProgramKind::Screen, [](Console& c) {
                  ConRegSet(c, reg::kAX, 0);
                  ConInterrupt(c, 0x33);
                  ConPrint(c, ConRegGet(c, reg::kAX) ? "mouse" : "no mouse");
                }};
  struct Case {
    std::vector<OpenScript::Step> steps;
    const char* shown;
  } cases[] = {
      {{{0, "x{Mouse:1,1}"}}, "mouse"},
      {{{0, "xy"}}, "no mouse"},
      {{}, "no mouse"},
  };
  for (const Case& k : cases) {
    OpenScript script(k.steps);
    RunOptions options;
    options.script_fd = script.read_end();
    const double start = RealMs();
    RunResult r = RunInProcess(probe, "", options);
    EXPECT_LT(RealMs() - start, 3000) << k.shown;
    EXPECT_EQ(LineOf(r.out, 1), k.shown);
    EXPECT_EQ(r.status, 0);
  }
}

TEST(ScreenDemo, TheBoxIsShownWhileTheFirstKeyIsAwaited) {
  RunResult r = RunInProcess(ScreenDemoProgram(), "");
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(LineOf(r.out, 8).find("A zoomed box with a shadow."), std::string::npos);
  EXPECT_NE(LineOf(r.out, 6).find("╔"), std::string::npos);
}

}  // namespace
