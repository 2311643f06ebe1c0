// The terminal presenter on a pseudo-terminal: when it draws, what it takes as keys, what it
// leaves behind.
#include "platform/terminal/presenter.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "console/keys.h"
#include "console/screen.h"
#include "platform/machine.h"

namespace {

using Clock = std::chrono::steady_clock;

// A pseudo-terminal whose far end is read into a string all the time.
struct Pty {
  Pty() {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ok = openpty(&master, &slave, nullptr, nullptr, &ws) == 0;
    if (ok) reader = std::thread([this] { Read(); });
  }
  ~Pty() {
    stop = true;
    if (reader.joinable()) reader.join();
    if (ok) {
      close(master);
      close(slave);
    }
  }
  // As a terminal does, it answers a status request, after what in_flight holds (reports it
  // sent before it took the request in).
  void Read() {
    char buf[65536];
    while (!stop) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 10) <= 0) continue;
      ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) continue;
      std::lock_guard<std::mutex> lock(mu);
      seen.append(buf, size_t(n));
      if (answers_status && std::string_view(buf, size_t(n)).find("\x1b[5n") != std::string_view::npos) {
        std::string answer = in_flight + "\x1b[0n";
        if (write(master, answer.data(), answer.size()) != ssize_t(answer.size())) return;
      }
    }
  }
  void Type(std::string_view bytes) { ASSERT_EQ(write(master, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
  std::string Seen() {
    std::lock_guard<std::mutex> lock(mu);
    return seen;
  }
  int master = -1, slave = -1;
  bool ok = false;
  std::atomic<bool> answers_status{true};
  std::string in_flight;  // set before the reader may answer
  std::atomic<bool> stop{false};
  std::thread reader;
  std::mutex mu;
  std::string seen;
};

// Whether input waits to be read on fd.
bool InputPending(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

pc::Regs Mouse(pc::Machine& m, uint16_t function) {
  pc::Regs r;
  r.ax = function;
  m.Interrupt(0x33, r);
  return r;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

struct PtyRun {
  explicit PtyRun(Pty& pty, pc::Settings settings = {}) : m(settings, pc::MakeRealClock()) {
    pc::term::TerminalInfo info;
    info.enter = "<enter>";
    info.leave = "<leave>";
    info.alternate_screen = true;
    info.reports_mouse = true;
    p = std::make_unique<pc::term::TerminalPresenter>(settings, info, pty.slave, pty.slave);
    m.SetPresenter(p.get());
    p->Start(m);
    c = std::make_unique<Console>(m);
  }
  ~PtyRun() {
    c.reset();
    m.SetPresenter(nullptr);
  }
  pc::Machine m;
  std::unique_ptr<pc::term::TerminalPresenter> p;
  std::unique_ptr<Console> c;
};

TEST(TerminalPresenter, PrintingDrawsAtMostEvery15Ms) {
  Pty pty;
  ASSERT_TRUE(pty.ok);
  PtyRun r(pty);
  auto t0 = Clock::now();
  for (int i = 0; i < 20000; ++i) {
    ConPrint(*r.c, "line " + std::to_string(i));
    ConNewLine(*r.c);
  }
  double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  r.p->Finish(r.m, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::string seen = pty.Seen();
  // Every frame that changes cells hides the cursor first; the first is the start screen.
  size_t frames = Count(seen, "\x1b[?25l");
  EXPECT_GE(frames, 2u);
  EXPECT_LE(double(frames), ms / pc::term::TerminalPresenter::kPrintDrawMs + 3) << ms << " ms";
  // The end: the modes off, then the rows up to the cursor's.
  size_t leave = seen.rfind("<leave>");
  ASSERT_NE(leave, std::string::npos);
  EXPECT_EQ(r.m.CursorRow(), 23);
  EXPECT_EQ(Count(seen.substr(leave), "\r\n"), 24u);
  EXPECT_NE(seen.find("line 19999", leave), std::string::npos);
}

TEST(TerminalPresenter, KeysMouseAndALoneEsc) {
  Pty pty;
  ASSERT_TRUE(pty.ok);
  PtyRun r(pty);
  EXPECT_TRUE(r.m.mouse().installed);
  pty.Type("\x1b[1;5Dx");
  EXPECT_EQ(ConWaitKey(*r.c), std::string("\0s", 2));  // Ctrl+Left: NUL and scan code 115
  EXPECT_EQ(ConWaitKey(*r.c), "x");

  auto t0 = Clock::now();
  pty.Type("\x1b");
  EXPECT_EQ(ConWaitKey(*r.c), "\x1b");
  double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  EXPECT_GE(ms, 24.0);  // a lone Esc waits for what might follow

  pty.Type("\x1b[<0;10;5M");
  for (int i = 0; i < 200 && r.m.mouse().buttons == 0; ++i) ConKeyWaiting(*r.c);
  EXPECT_EQ(r.m.mouse().buttons, 1);
  pty.Type("\x1b[<0;10;5m");
  for (int i = 0; i < 200 && r.m.mouse().release_on_read == 0; ++i) ConKeyWaiting(*r.c);
  EXPECT_EQ(r.m.mouse().release_on_read, 1);  // let go once the program has read the press
}

TEST(TerminalPresenter, EscDelaySetting) {
  Pty pty;
  ASSERT_TRUE(pty.ok);
  pc::Settings s;
  s.escdelay = "300";
  PtyRun r(pty, s);
  auto t0 = Clock::now();
  pty.Type("\x1b");
  EXPECT_EQ(ConWaitKey(*r.c), "\x1b");
  double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  EXPECT_GE(ms, 299.0);
}

TEST(TerminalPresenter, MouseOffSetting) {
  Pty pty;
  ASSERT_TRUE(pty.ok);
  pc::Settings s;
  s.mouse = pc::MouseSetting::Off;
  PtyRun r(pty, s);
  EXPECT_FALSE(r.m.mouse().installed);
  r.p->Finish(r.m, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(pty.Seen().find("\x1b[?1000h"), std::string::npos);
}

// The release of a click comes in a read of its own: reading the mouse takes it, with no
// keyboard test between.
TEST(TerminalPresenter, ReadingTheMouseTakesTheRelease) {
  Pty pty;
  ASSERT_TRUE(pty.ok);
  PtyRun r(pty);
  ASSERT_EQ(Mouse(r.m, 0).ax, 0xFFFF);
  pty.Type("\x1b[<0;10;5M");
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(Mouse(r.m, 3).bx, 1);
  pty.Type("\x1b[<0;10;5m");
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(Mouse(r.m, 3).bx, 0);
  pty.Type("\x1b[<2;10;5M");
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(Mouse(r.m, 3).bx, 2);
  EXPECT_EQ(Mouse(r.m, 3).bx, 2);  // held while no release has come
  pty.Type("\x1b[<2;10;5m");
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(Mouse(r.m, 3).bx, 0);
}

// A wheel notch is Up or Down once the program has reset the mouse driver, in the SGR form
// and the old one; the sideways notches are no key. Before the reset, no key at all.
TEST(TerminalPresenter, TheWheelIsUpAndDownWhileTheProgramUsesTheMouse) {
  Pty pty;
  ASSERT_TRUE(pty.ok);
  PtyRun r(pty);
  const std::string old_down = std::string("\x1b[M") + char(32 + 65) + char(32 + 10) + char(32 + 5);
  const std::string notches = "\x1b[<65;10;5M\x1b[<64;10;5M" + old_down + "\x1b[<66;10;5M\x1b[<67;10;5M";
  pty.Type(notches + "a");
  EXPECT_EQ(ConWaitKey(*r.c), "a");
  ASSERT_EQ(Mouse(r.m, 0).ax, 0xFFFF);
  pty.Type(notches + "b");
  const std::string down("\0P", 2), up("\0H", 2);
  std::vector<std::string> keys;
  for (std::string k; (k = ConWaitKey(*r.c)) != "b";) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{down, up, down}));
}

// A beep while typed input waits does not wait out its sound, and the bell rings at most once
// in half a second; every beep is still counted. With nothing waiting a beep takes its time.
TEST(TerminalPresenter, BeepsDoNotHoldUpTypedInputAndTheBellIsRationed) {
  Pty pty;
  ASSERT_TRUE(pty.ok);
  PtyRun r(pty);
  pty.Type("abc");
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  auto t0 = Clock::now();
  for (int i = 0; i < 10; ++i) r.m.Beep();
  double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  EXPECT_LT(ms, 200);
  EXPECT_EQ(r.m.beeps(), 10);
  EXPECT_EQ(ConWaitKey(*r.c), "a");
  EXPECT_EQ(ConWaitKey(*r.c), "b");
  EXPECT_EQ(ConWaitKey(*r.c), "c");
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  t0 = Clock::now();
  r.m.Beep();
  ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  EXPECT_GT(ms, 400);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(Count(pty.Seen(), "\a"), 2u);
}

// Video memory written in every way the console and the toolkit write it reaches the terminal
// at the next keyboard test.
TEST(TerminalPresenter, EveryWayOfWritingTheScreenIsDrawn) {
  Pty pty;
  ASSERT_TRUE(pty.ok);
  PtyRun r(pty);
  ConKeyWaiting(*r.c);
  struct Case {
    const char* what;
    std::function<void()> write;
    const char* shown;
  } cases[] = {
      {"printing", [&] { ConPrint(*r.c, "Qp"); }, "Qp"},
      {"a byte", [&] { r.m.memory().SetByte(0xB800, 2 * 80 * 2, 'R'); }, "R"},
      {"bytes", [&] { r.m.memory().SetBytes(0xB800, 3 * 80 * 2, std::string("S\x07t\x07")); }, "St"},
      {"a piece", [&] { std::memcpy(r.m.memory().Piece(0xB800, 4 * 80 * 2, 4), "U\x07v\x07", 4); }, "Uv"},
      {"a BIOS scroll", [&] { r.m.ScrollUp(1, 0x07, 0, 0, 4, 79); }, "St"},  // each row one up
  };
  for (const Case& k : cases) {
    const size_t before = pty.Seen().size();
    k.write();
    ConKeyWaiting(*r.c);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_NE(pty.Seen().find(k.shown, before), std::string::npos) << k.what;
  }
}

// At the end the mouse reports go off first, then what the terminal sent before it took that
// in (reports on their way) is read, and everything typed at the program is dropped: nothing
// reaches the shell.
TEST(TerminalPresenter, TheEndDropsWhatTheTerminalSent) {
  Pty pty;
  ASSERT_TRUE(pty.ok);
  pty.in_flight = "\x1b[<35;12;5M\x1b[<35;13;5M";
  PtyRun r(pty);
  ASSERT_EQ(Mouse(r.m, 0).ax, 0xFFFF);
  pty.Type("\x1b[<35;10;5M\x1b[<35;11;5Mtyped");
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  r.p->Finish(r.m, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(InputPending(pty.slave));
  const std::string seen = pty.Seen();
  const size_t off = seen.find("\x1b[?1003l"), asked = seen.find("\x1b[5n"), leave = seen.find("<leave>");
  ASSERT_NE(off, std::string::npos);
  EXPECT_LT(off, asked);
  EXPECT_LT(asked, leave);
}

// A program that never used the mouse still leaves nothing typed at it to the shell.
TEST(TerminalPresenter, TheEndDropsTypedKeysWithoutAMouse) {
  Pty pty;
  ASSERT_TRUE(pty.ok);
  pty.answers_status = false;
  PtyRun r(pty);
  pty.Type("typed ahead");
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  r.p->Finish(r.m, 0);
  EXPECT_FALSE(InputPending(pty.slave));
  EXPECT_EQ(pty.Seen().find("\x1b[5n"), std::string::npos);
}

TEST(TerminalPresenter, TheTerminalGoneEndsTheKeyWait) {
  Pty pty;
  ASSERT_TRUE(pty.ok);
  PtyRun r(pty);
  pty.stop = true;
  pty.reader.join();
  close(pty.master);  // the terminal hangs up
  pty.ok = false;
  EXPECT_THROW(ConWaitKey(*r.c), pc::InputExhausted);
  r.p->Finish(r.m, 3);
  close(pty.slave);
}

}  // namespace
