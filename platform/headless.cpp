// Headless runs: the key script fed one key at a time, the end-of-script rule, the screen dump.
#include "platform/headless.h"

#include <fstream>

#include "platform/machine.h"
#include "platform/screen_dump.h"

namespace pc {

HeadlessPresenter::HeadlessPresenter(std::vector<ScriptEvent> script, std::ostream& out)
    : script_(std::move(script)), out_(out) {}

void HeadlessPresenter::Start(Machine& m) {
  MouseSetting ms = m.settings().mouse;
  m.mouse().installed = ms == MouseSetting::On || (ms == MouseSetting::Auto && UsesMouse(script_));
}

// Moves script events into the machine: a key only when the buffer is empty, so the
// program sees keys one at a time as a typist would give them; mouse events at once.
void HeadlessPresenter::Feed(Machine& m) {
  while (next_ < script_.size()) {
    const ScriptEvent& e = script_[next_];
    switch (e.kind) {
      case ScriptEvent::Kind::Wait:
        if (!holding_) {
          holding_ = true;
          hold_until_ = m.clock().Elapsed() + e.ms / 1000.0;
        }
        if (m.clock().Elapsed() + 1e-9 < hold_until_) return;
        holding_ = false;
        ++next_;
        break;
      case ScriptEvent::Kind::Key:
        if (!m.KeyBuffer().empty()) return;
        m.PushKey(e.key);
        ++next_;
        return;
      case ScriptEvent::Kind::Buttons:
        if (m.mouse().release_on_read) return;  // the last press has not been seen yet
        m.mouse().buttons |= e.buttons;
        m.mouse().release_on_read = e.buttons;
        ++next_;
        break;
      case ScriptEvent::Kind::Move:
        m.mouse().MoveCells(e.rows, e.cols);
        ++next_;
        break;
    }
  }
}

void HeadlessPresenter::Service(Machine& m, Moment moment) {
  switch (moment) {
    case Moment::KeyTest:
      Feed(m);
      if (!m.KeyBuffer().empty()) return;
      m.clock().Sleep(0.001);
      if (m.mouse().release_on_read) {
        // A press the program does not read lets go after a while, so the script goes on.
        if (++unseen_press_tests_ >= kUnseenPressTests) {
          m.mouse().buttons &= ~m.mouse().release_on_read;
          m.mouse().release_on_read = 0;
        }
      } else {
        unseen_press_tests_ = 0;
      }
      if (ScriptUsedUp() && ++idle_tests_ >= kIdleTestsAtEnd) throw InputExhausted{};
      return;
    case Moment::KeyWait:
      Feed(m);
      while (m.KeyBuffer().empty()) {
        if (ScriptUsedUp()) throw InputExhausted{};
        if (holding_) {
          double now = m.clock().Elapsed();
          if (hold_until_ > now) m.clock().Sleep(hold_until_ - now);
        } else if (m.mouse().release_on_read) {
          // The program waits for a key, not for the mouse: the press goes unseen.
          m.mouse().buttons &= ~m.mouse().release_on_read;
          m.mouse().release_on_read = 0;
        }
        Feed(m);
      }
      return;
    case Moment::Poll:
      // Work between statements takes a little virtual time, so a {Wait} before a
      // trapped key can place it in the middle of a long run.
      m.clock().Sleep(0.00001);
      Feed(m);
      return;
    case Moment::Pause:
    case Moment::Printed:
      return;
  }
}

void HeadlessPresenter::Finish(Machine& m, int) {
  dump_ = ScreenDump(m);
  if (const auto& file = m.settings().screen) {
    std::ofstream f(*file, std::ios::binary | std::ios::trunc);
    f << dump_;
  } else {
    out_ << ScreenLines(m);
    out_.flush();
  }
}

}  // namespace pc
