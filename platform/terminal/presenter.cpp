// The terminal presenter: drawing at the moments the machine gives, input, mouse, program end.
#include "platform/terminal/presenter.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/bios_key.h"
#include "platform/core/signals.h"
#include "platform/machine.h"
#include "platform/terminal/asciicast.h"

namespace pc::term {
namespace {

double EscDelayMs(const Settings& s) {
  if (!s.escdelay || s.escdelay->empty()) return 25;
  char* end = nullptr;
  long ms = std::strtol(s.escdelay->c_str(), &end, 10);
  if (*end != '\0' || ms < 0 || ms > 10000) return 25;
  return double(ms);
}

// The part of a frame that does not lie in video memory: the video mode and the cursor.
struct CursorLook {
  bool mono = false;
  int row = 0, col = 0;
  bool visible = true, block = false;
  bool operator==(const CursorLook&) const = default;
};

CursorLook CursorLookOf(const Machine& m) {
  CursorLook c;
  c.mono = m.VideoMode() == 7;
  c.row = std::clamp(m.CursorRow(), 0, kRows - 1);
  c.col = std::clamp(m.CursorCol(), 0, kCols - 1);
  c.visible = m.CursorVisible();
  c.block = (m.CursorStart() & 0x1F) < 6;  // a shape from line 6 down is an underline
  return c;
}

CursorLook CursorLookOf(const Frame& f) {
  return {f.mono, f.cursor_row, f.cursor_col, f.cursor_visible, f.cursor_block};
}

}  // namespace

Frame FrameOf(const Machine& m) {
  Frame f;
  std::copy(m.Text(), m.Text() + kTextBytes, f.cells.begin());
  const CursorLook c = CursorLookOf(m);
  f.mono = c.mono;
  f.cursor_row = c.row;
  f.cursor_col = c.col;
  f.cursor_visible = c.visible;
  f.cursor_block = c.block;
  return f;
}

TerminalPresenter::TerminalPresenter(const Settings& settings, TerminalInfo info, int in_fd, int out_fd,
                                     Asciicast* recording)
    : settings_(settings),
      info_(std::move(info)),
      tty_(in_fd, out_fd, info_.enter, info_.leave),
      encoder_(info_.caps),
      decoder_(EscDelayMs(settings), info_.caps.utf8) {
  for (const auto& [seq, key] : info_.keys) decoder_.AddSequence(seq, key);
  if (recording)
    tty_.SetTap([this, recording](std::string_view bytes) { recording->Output(NowMs() / 1000, bytes); });
}

TerminalPresenter::~TerminalPresenter() {
  if (tty_.taken()) tty_.GiveBack(ExitText());
}

double TerminalPresenter::NowMs() const {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - epoch_).count();
}

void TerminalPresenter::Start(Machine& m) {
  MouseSetting ms = settings_.mouse;
  m.mouse().installed = ms == MouseSetting::On || (ms == MouseSetting::Auto && info_.reports_mouse);
  if (!tty_.Take()) return;
  TakeSize();
  Draw(m);
}

void TerminalPresenter::TakeSize() {
  int rows = kRows, cols = kCols;
  tty_.Size(rows, cols);
  encoder_.Resize(rows, cols);
  notice_until_ms_ = NowMs() + kNoticeMs;
}

// Mouse reports go on when the program first resets the driver, so in a program that never
// reads the mouse a drag still selects text and the wheel still scrolls.
void TerminalPresenter::MouseReset(Machine& m) {
  if (!m.mouse().installed || mouse_reports_ || !tty_.taken()) return;
  tty_.MouseOn(std::string(kMouseOn) + kMouseMotionOn, kMouseOff);
  mouse_reports_ = motion_reports_ = true;
}

// A click's release comes 50-200 ms after its press, in a read of its own: the program that
// reads the mouse again sees it let go.
void TerminalPresenter::MouseRead(Machine& m) {
  CheckSignals(m);
  if (NowMs() - last_take_ms_ >= kMouseTakeMs) TakeInput(m, 0);
}

void TerminalPresenter::CheckSignals(Machine& m) {
  bool again = false;
  if (tty_.TakeContinued()) {
    again = true;
    if (mouse_reports_) tty_.MouseOn(std::string(kMouseOn) + (motion_reports_ ? kMouseMotionOn : ""), kMouseOff);
  }
  if (tty_.TakeResized()) again = true;
  if (!again) return;
  TakeSize();
  have_mouse_cell_ = false;
  drawn_ = false;  // everything anew, changed or not
  Draw(m);
}

// A terminal with fewer rows than the screen shows the rows that changed last, so that a prompt
// written into video memory away from the cursor is seen, and while the cursor is visible
// always its row, so the row being typed on is in view. The encoder gets the screen moved up
// by top_ rows, and the BIOS scrolls moved with it (the part of a scroll that is in view).
Frame TerminalPresenter::InView(const Frame& f, std::vector<ScrollEvent>& scrolls) {
  const int shown = encoder_.shown_rows();
  if (shown >= kRows || shown <= 0) {
    top_ = 0;
    return f;
  }
  int top = std::clamp(top_, 0, kRows - shown);
  if (const auto [first, last] = ChangedRows(f); first >= 0) {
    // Changes taller than the view are shown from their top.
    if (first < top || last - first + 1 > shown) top = first;
    else if (last >= top + shown) top = last - shown + 1;
  }
  if (f.cursor_visible) top = std::clamp(top, f.cursor_row - shown + 1, f.cursor_row);
  top = std::clamp(top, 0, kRows - shown);
  top_ = top;
  if (top == 0) return f;
  Frame v = f;
  std::copy(f.cells.begin() + top * kCols * 2, f.cells.end(), v.cells.begin());
  v.cursor_row -= top;
  std::vector<ScrollEvent> moved;
  for (ScrollEvent e : scrolls) {
    if (e.bottom < top) continue;
    if (e.top < top && e.lines < 0) continue;  // rows from above the view come in: drawn as cells
    e.top = std::max(e.top - top, 0);
    e.bottom -= top;
    moved.push_back(e);
  }
  scrolls = std::move(moved);
  return v;
}

std::pair<int, int> TerminalPresenter::ChangedRows(const Frame& f) const {
  if (!drawn_) return {0, kRows - 1};
  constexpr size_t kRowBytes = kCols * 2;
  int first = -1, last = -1;
  for (int r = 0; r < kRows; ++r) {
    const size_t at = size_t(r) * kRowBytes;
    if (std::equal(f.cells.begin() + at, f.cells.begin() + at + kRowBytes, shown_.cells.begin() + at)) continue;
    if (first < 0) first = r;
    last = r;
  }
  return {first, last};
}

void TerminalPresenter::Draw(Machine& m) {
  if (!tty_.taken()) return;
  last_draw_ms_ = NowMs();
  // The notice of a small terminal has stood its time: the screen under it is drawn.
  const bool notice_gone = encoder_.notice_shown() && last_draw_ms_ >= notice_until_ms_;
  if (notice_gone) encoder_.HideNotice();
  // Nothing written to video memory and the cursor as it was: nothing to look at.
  const uint64_t writes = m.memory().video_writes();
  if (drawn_ && !notice_gone && writes == shown_writes_ && CursorLookOf(m) == CursorLookOf(shown_)) return;
  Frame f = FrameOf(m);
  std::vector<ScrollEvent> scrolls = m.TakeScrolls();
  shown_writes_ = writes;
  if (drawn_ && !notice_gone && f == shown_) return;
  active_ = true;
  out_.clear();
  const int top = top_;
  Frame view = InView(f, scrolls);
  if (top != top_) scrolls.clear();  // the view moved: the cells show where everything went
  encoder_.Encode(view, scrolls, out_);
  // Set before the bytes go out, so that a signal never finds a scroll region without its reset.
  tty_.SetUndo(encoder_.RegionReset());
  tty_.Write(out_);
  shown_ = f;
  drawn_ = true;
  // What a fatal signal leaves behind: the rows up to the cursor's on the normal screen.
  tty_.SetExitText(ExitText());
}

void TerminalPresenter::Service(Machine& m, Moment moment) {
  CheckSignals(m);
  switch (moment) {
    case Moment::KeyTest: {
      Draw(m);
      // A loop that only tests the keyboard waits on the terminal instead of spinning.
      double now = NowMs();
      bool idle_loop = now - last_key_test_ms_ < 2;
      if (!idle_loop || active_) idle_since_ms_ = now;  // a loop that prints is not idle
      active_ = false;
      const double idle_ms = now - idle_since_ms_;
      int wait = !idle_loop                ? 0
                 : idle_ms < kLongIdleMs   ? kKeyTestWaitMs
                 : idle_ms < kDeepIdleMs   ? kLongIdleWaitMs
                                           : kDeepIdleWaitMs;
      TakeInput(m, wait);
      last_key_test_ms_ = NowMs();
      return;
    }
    case Moment::KeyWait:
      Draw(m);
      TakeInput(m, -1);
      return;
    case Moment::Pause:
      Draw(m);
      return;
    case Moment::Printed:
      active_ = true;
      if (NowMs() - last_draw_ms_ >= kPrintDrawMs) Draw(m);
      return;
    case Moment::Poll:
      if (double now = NowMs(); now - last_poll_ms_ >= 1) {
        last_poll_ms_ = now;
        TakeInput(m, 0);
      }
      return;
  }
}

QuietPolls TerminalPresenter::Quiet(Machine&) {
  // Nothing is passed over while input waits to be delivered or decided.
  const double now = NowMs();
  if (!typed_.empty() || decoder_.MsUntilDecided(now) >= 0) {
    quiet_polls_ = 0;
    return {};
  }
  // As many polls as came in about a millisecond: more while they come faster, fewer when
  // the last stretch took too long.
  const double since = now - quiet_from_ms_;
  if (since < 0.5) quiet_polls_ = std::min(quiet_polls_ * 2 + 1, kMaxQuietPolls);
  else if (since > 2) quiet_polls_ /= 4;
  quiet_from_ms_ = now;
  return {quiet_polls_, 0, false};
}

void TerminalPresenter::DeliverKeys(Machine& m) {
  while (!typed_.empty() && m.KeyBuffer().size() < kBiosBufferKeys) {
    m.PushKey(typed_.front());
    typed_.pop_front();
  }
}

void TerminalPresenter::TakeInput(Machine& m, int wait_ms) {
  DeliverKeys(m);
  if (!tty_.taken()) {
    if (wait_ms < 0 && m.KeyBuffer().empty()) throw InputExhausted{};
    return;
  }
  const double deadline = wait_ms < 0 ? -1 : NowMs() + wait_ms;
  std::vector<InputEvent> events;
  char buf[4096];
  for (;;) {
    if (wait_ms != 0 && !m.KeyBuffer().empty()) return;  // a key came: no more waiting
    if (StopSignal() != 0) return;                       // a signal asked the run to end
    double now = NowMs();
    double left = deadline < 0 ? -1 : std::max(0.0, deadline - now);
    double decide = decoder_.MsUntilDecided(now);
    if (encoder_.notice_shown()) {  // the wait ends when the notice is due to go
      const double notice = std::max(0.0, notice_until_ms_ - now);
      decide = decide < 0 ? notice : std::min(decide, notice);
    }
    double timeout = decide < 0 ? left : left < 0 ? decide : std::min(left, decide);
    int n = tty_.Read(buf, int(sizeof buf), timeout < 0 ? -1 : int(timeout + 0.999));
    if (n < 0) {  // the terminal is gone: nothing will ever be typed again
      if (m.KeyBuffer().empty()) throw InputExhausted{};
      return;
    }
    events.clear();
    if (n > 0) {
      // Take everything already there, so a sequence split over reads comes together.
      decoder_.Feed(std::string_view(buf, size_t(n)), NowMs(), events);
      while ((n = tty_.Read(buf, int(sizeof buf), 0)) > 0)
        decoder_.Feed(std::string_view(buf, size_t(n)), NowMs(), events);
    } else {
      decoder_.Idle(NowMs(), events);
      if (encoder_.notice_shown() && NowMs() >= notice_until_ms_) Draw(m);
    }
    Apply(m, events);
    CheckSignals(m);
    last_take_ms_ = NowMs();
    if (wait_ms >= 0 && (!events.empty() || last_take_ms_ >= deadline)) return;
    if (wait_ms < 0 && !events.empty() && !m.KeyBuffer().empty()) return;
  }
}

void TerminalPresenter::Apply(Machine& m, const std::vector<InputEvent>& events) {
  if (!events.empty()) {
    idle_since_ms_ = NowMs();
    last_draw_ms_ = -1e9;  // what the program prints in answer is shown at once
  }
  for (const InputEvent& e : events) {
    if (e.kind == InputEvent::Kind::Mouse) ApplyMouse(m, e.mouse);
    else if (typed_.size() < kTypeAheadKeys) typed_.push_back(e.key);  // a flood of paste stops here
  }
  DeliverKeys(m);
}

void TerminalPresenter::ApplyMouse(Machine& m, const MouseReport& r) {
  MouseState& ms = m.mouse();
  if (!ms.installed) return;
  // The driver's pointer moves by as many cells as the terminal's pointer moved.
  if (have_mouse_cell_) ms.MoveCells(r.row + top_ - mouse_row_, r.col - mouse_col_);
  have_mouse_cell_ = true;
  mouse_row_ = r.row + top_;  // the screen's row, wherever the view stands
  mouse_col_ = r.col;
  if (r.kind == MouseReport::Kind::Wheel) {
    // A notch of the wheel is Up or Down while the program uses the mouse.
    if (ms.in_use && (r.button == 0 || r.button == 1) && typed_.size() < kTypeAheadKeys)
      typed_.push_back(BiosKey{0, r.button == 0 ? scan::kUp : scan::kDown});
    return;
  }
  int bit = r.button == 0 ? 1 : r.button == 2 ? 2 : r.button == -1 ? 3 : 0;
  if (r.kind == MouseReport::Kind::Press && bit) {
    ms.buttons |= bit;
    ms.unseen |= bit;
    ms.release_on_read &= ~bit;
  } else if (r.kind == MouseReport::Kind::Release && bit) {
    // A press the program has not read yet is let go only after it has seen it once.
    int let_go = ms.buttons & bit;
    ms.release_on_read |= let_go & ms.unseen;
    ms.buttons &= ~(let_go & ~ms.unseen);
  }
}

// However many beeps come, a paste's among them, the bell rings at most once in kBellGapMs.
void TerminalPresenter::Beep() {
  const double now = NowMs();
  if (now - last_bell_ms_ < kBellGapMs) return;
  last_bell_ms_ = now;
  tty_.Write(info_.beep);
}

bool TerminalPresenter::InputWaiting(const Machine& m) {
  return m.KeyInBuffer() || !typed_.empty() || decoder_.MsUntilDecided(NowMs()) >= 0 ||
         (tty_.taken() && tty_.InputReady());
}

void TerminalPresenter::Finish(Machine& m, int) {
  Draw(m);
  tty_.GiveBack(ExitText());
}

std::string TerminalPresenter::ExitText() const {
  if (!drawn_) return {};
  if (info_.alternate_screen) return encoder_.RowsForExit(shown_, shown_.cursor_row);
  // No alternate screen: the drawing stays, and the shell goes on below the cursor row.
  int row = std::clamp(shown_.cursor_row - top_ + 1, 1, std::max(encoder_.shown_rows(), 1));
  return "\x1b[0m\x1b[" + std::to_string(row) + "H\r\n\x1b[J";
}

}  // namespace pc::term
