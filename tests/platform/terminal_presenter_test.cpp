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
#include <mutex>
#include <string>
#include <thread>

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
    // The far end has to be drained all the time: once the pseudo-terminal's buffer is full, a
    // blocking write to the slave would stall the test.
    if (ok) reader = std::thread([this] { Read(); });
  }
  ~Pty() {
    // The reader is stopped and joined before the descriptors close, so that it never polls a
    // closed one.
    stop = true;
    if (reader.joinable()) reader.join();
    if (ok) {
      close(master);
      close(slave);
    }
  }
  void Read() {
    char buf[65536];
    while (!stop) {
      pollfd p{master, POLLIN, 0};
      // The 10 ms timeout lets the loop look at stop again even when nothing arrives.
      if (poll(&p, 1, 10) <= 0) continue;
      ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) continue;
      std::lock_guard<std::mutex> lock(mu);
      seen.append(buf, size_t(n));
    }
  }
  void Type(std::string_view bytes) { ASSERT_EQ(write(master, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
  std::string Seen() {
    std::lock_guard<std::mutex> lock(mu);
    return seen;
  }
  int master = -1, slave = -1;
  bool ok = false;
  std::atomic<bool> stop{false};
  std::thread reader;
  std::mutex mu;
  std::string seen;
};

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  // The search resumes one character after each match, so overlapping matches count too.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A machine, presenter and console joined to the slave side, which serves as both input and
// output. The Pty must be declared first so that it outlives this.
struct PtyRun {
  explicit PtyRun(Pty& pty, pc::Settings settings = {}) : m(settings, pc::MakeRealClock()) {
    pc::term::TerminalInfo info;
    // Plain markers in place of real control sequences, easy to find in the captured output.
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
    // The console goes first, then the machine lets go of the presenter. The members are destroyed
    // in reverse order, so the presenter dies before the machine, which must not still point to
    // it.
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
  // Gives the reader thread time to collect the last bytes before the snapshot.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::string seen = pty.Seen();
  // Every frame that changes cells hides the cursor first; the first is the start screen.
  size_t frames = Count(seen, "\x1b[?25l");
  EXPECT_GE(frames, 2u);
  // The bound follows the time the run really took: at 15 ms a draw, 300 ms of printing allows 300
  // / 15 + 3 = 23 frames.
  EXPECT_LE(double(frames), ms / pc::term::TerminalPresenter::kPrintDrawMs + 3) << ms << " ms";
  // The end: the modes off, then the rows up to the cursor's.
  size_t leave = seen.rfind("<leave>");
  ASSERT_NE(leave, std::string::npos);
  EXPECT_EQ(r.m.CursorRow(), 23);
  // Rows 0 to 23 each end in CR LF, which makes 24.
  EXPECT_EQ(Count(seen.substr(leave), "\r\n"), 24u);
  EXPECT_NE(seen.find("line 19999", leave), std::string::npos);
}

TEST(TerminalPresenter, KeysMouseAndALoneEsc) {
  Pty pty;
  ASSERT_TRUE(pty.ok);
  PtyRun r(pty);
  EXPECT_TRUE(r.m.mouse().installed);
  pty.Type("\x1b[1;5Dx");
  // The length 2 is needed because the string constructor would otherwise stop at the NUL.
  EXPECT_EQ(ConWaitKey(*r.c), std::string("\0s", 2));  // Ctrl+Left: NUL and scan code 115
  EXPECT_EQ(ConWaitKey(*r.c), "x");

  auto t0 = Clock::now();
  pty.Type("\x1b");
  EXPECT_EQ(ConWaitKey(*r.c), "\x1b");
  double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  EXPECT_GE(ms, 24.0);  // a lone Esc waits for what might follow

  pty.Type("\x1b[<0;10;5M");
  // Each ConKeyWaiting call gives the presenter a chance to take in the report. The limit of 200
  // tries turns a lost report into a failed expectation instead of a hang.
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
  // Only a lower bound, with 1 ms of slack, so a slow machine cannot fail it.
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
  // The terminal info says that the mouse is reported, so the setting alone must keep the tracking
  // mode from being switched on.
  EXPECT_EQ(pty.Seen().find("\x1b[?1000h"), std::string::npos);
}

TEST(TerminalPresenter, TheTerminalGoneEndsTheKeyWait) {
  Pty pty;
  ASSERT_TRUE(pty.ok);
  PtyRun r(pty);
  // The reader has to end before the master is closed under it.
  pty.stop = true;
  pty.reader.join();
  close(pty.master);  // the terminal hangs up
  // Makes the destructor skip both closes, since the master is already closed; the slave is closed
  // by hand at the end.
  pty.ok = false;
  // With no more input possible, the wait must end in an exception rather than block for good.
  EXPECT_THROW(ConWaitKey(*r.c), pc::InputExhausted);
  r.p->Finish(r.m, 3);
  close(pty.slave);
}

}  // namespace
