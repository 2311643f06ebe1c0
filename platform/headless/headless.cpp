// Headless runs: the key script fed one key at a time, the end-of-script rule, the screen dump.
#include "platform/headless/headless.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "platform/core/output_file.h"
#include "platform/core/signals.h"
#include "platform/headless/screen_dump.h"
#include "platform/headless/screen_picture.h"
#include "platform/machine.h"

namespace pc {

HeadlessPresenter::HeadlessPresenter(std::vector<ScriptEvent> script, std::ostream& out)
    : ahead_(script.begin(), script.end()), out_(out) {
  reader_.End();
}

HeadlessPresenter::HeadlessPresenter(int fd, std::ostream& out) : fd_(fd), out_(out) {}

void HeadlessPresenter::Start(Machine& m) {
  machine_ = &m;
  MouseSetting ms = m.settings().mouse;
  bool any = false;
  for (const ScriptEvent& e : ahead_) any = any || IsMouseEvent(e);
  m.mouse().installed = ms == MouseSetting::On || (ms == MouseSetting::Auto && any);
  // A script still being read is looked into when the program resets the mouse, not before,
  // so a program that never uses the mouse starts on the first keys.
  mouse_decided_ = ms != MouseSetting::Auto || fd_ < 0;
}

void HeadlessPresenter::MouseReset(Machine& m) {
  if (mouse_decided_) return;
  mouse_decided_ = true;
  if (isatty(fd_)) return;  // keys typed at a terminal: no mouse unless PC_MOUSE=on
  // A script still being written is taken as far as it has come: the look ends when the writer
  // has been quiet for a while, so a program is never held up by a script that stays open.
  for (size_t seen = 0;;) {
    for (; seen < ahead_.size(); ++seen) {
      if (IsMouseEvent(ahead_[seen])) {
        m.mouse().installed = true;
        return;
      }
    }
    if (auto e = reader_.Next()) ahead_.push_back(*e);
    else if (reader_.ended() || bytes_read_ >= kMouseLookAhead || !ReadMore(kMouseLookQuietMs)) return;
  }
}

void HeadlessPresenter::MouseRead(Machine&) { move_unseen_ = false; }

void HeadlessPresenter::CheckScriptFile(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return;
  const off_t start = lseek(fd, 0, SEEK_CUR);
  if (start < 0) return;
  KeyScriptReader reader;
  char buf[65536];
  ssize_t n = 0;
  try {
    while ((n = read(fd, buf, sizeof buf)) > 0) {
      reader.Add(std::string_view(buf, size_t(n)));
      while (reader.Next()) {
      }
    }
    reader.End();
    while (reader.Next()) {
    }
  } catch (...) {
    lseek(fd, start, SEEK_SET);
    throw;
  }
  lseek(fd, start, SEEK_SET);
}

double HeadlessPresenter::NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool HeadlessPresenter::ReadMore(int wait_ms) {
  char buf[4096];
  if (!first_look_done_) {
    first_look_done_ = true;
    if (bytes_read_ == 0 && wait_ms != kWaitForever) wait_ms = std::max(wait_ms, kFirstBytesWaitMs);
  }
  for (;;) {
    // The wait for more of the script ends when a signal asks the run to end (a read would
    // go on waiting).
    pollfd pfd{fd_, POLLIN, 0};
    const int ready = poll(&pfd, 1, wait_ms);
    if (ready < 0 && errno == EINTR) {
      CheckStop();
      if (!EndingMarked()) {
        if (wait_ms == kWaitForever) continue;
        return false;
      }
    }
    if (ready == 0) return false;  // nothing came in time: the writer is still at work
    ssize_t n = ready < 0 ? -1 : read(fd_, buf, sizeof buf);
    if (n < 0 && errno == EINTR && !EndingMarked()) continue;
    if (n <= 0) {  // the end, a script that cannot be read any further, or the run's end
      reader_.End();
      return false;
    }
    bytes_read_ += size_t(n);
    reader_.Add(std::string_view(buf, size_t(n)));
    return true;
  }
}

const ScriptEvent* HeadlessPresenter::Peek(int wait_ms) {
  if (ahead_.empty() && read_out_) return nullptr;  // a long run after the last key: at once
  while (ahead_.empty()) {
    if (auto e = reader_.Next()) {
      ahead_.push_back(*e);
    } else if (reader_.ended()) {
      read_out_ = true;
      return nullptr;
    } else if (!ReadMore(wait_ms) && !reader_.ended()) {
      return nullptr;  // not come yet
    }
  }
  return &ahead_.front();
}

// Moves script events into the machine: a key only when the buffer is empty, so the
// program sees keys one at a time as a typist would give them; mouse events at once, and a
// key after a move or a press only once the program has read the mouse.
void HeadlessPresenter::Feed(Machine& m) {
  while (const ScriptEvent* next = Peek()) {
    const ScriptEvent& e = *next;
    switch (e.kind) {
      case ScriptEvent::Kind::Wait:
        if (!holding_) {
          holding_ = true;
          hold_until_ = m.clock().Elapsed() + e.ms / 1000.0;
        }
        if (m.clock().Elapsed() + 1e-9 < hold_until_) return;
        holding_ = false;
        ahead_.pop_front();
        break;
      case ScriptEvent::Kind::Key:
        if (!m.KeyBuffer().empty() || move_unseen_ || m.mouse().release_on_read) return;
        Typed(m);
        m.PushKey(e.key);
        ahead_.pop_front();
        return;
      case ScriptEvent::Kind::Buttons:
        if (m.mouse().release_on_read) return;  // the last press has not been seen yet
        Typed(m);
        m.mouse().buttons |= e.buttons;
        m.mouse().release_on_read = e.buttons;
        ahead_.pop_front();
        break;
      case ScriptEvent::Kind::Move:
        m.mouse().MoveCells(e.rows, e.cols);
        move_unseen_ = m.mouse().installed;
        ahead_.pop_front();
        break;
    }
  }
}

void HeadlessPresenter::Frame(Machine& m, double seconds) {
  if (!recording_) return;
  last_frame_ = seconds;
  recording_->Draw(m, seconds);
}

// A key or a click handed over while the program only polls (a key trap is set) reaches it
// without a keyboard test: the recording takes the screen it was typed at.
void HeadlessPresenter::Typed(Machine& m) {
  if (recording_) Frame(m, m.ElapsedSoFar());
}

void HeadlessPresenter::Beep() {
  if (recording_ && machine_) recording_->Beep(machine_->ElapsedSoFar());
}

void HeadlessPresenter::Service(Machine& m, Moment moment) {
  // A recording takes the screen where the terminal presenter draws it.
  if (recording_ && moment != Moment::Poll) {
    const double now = m.ElapsedSoFar();
    if (moment != Moment::Printed || now - last_frame_ >= kPrintFrameSeconds) Frame(m, now);
  }
  switch (moment) {
    case Moment::KeyTest:
      Feed(m);
      if (!m.KeyBuffer().empty()) return;
      if (AwaitingWriter()) {
        // A loop that only tests the keyboard waits a little on a script that is still being
        // written, as on a terminal, so it neither spins nor takes the script before it comes.
        if (NowMs() - last_key_test_ms_ < kIdleLoopGapMs && ReadMore(kKeyTestWaitMs)) Feed(m);
        last_key_test_ms_ = NowMs();
        if (!m.KeyBuffer().empty()) return;
      }
      m.clock().Sleep(0.001);
      if (m.mouse().release_on_read || move_unseen_) {
        // A press or a move the program does not read lets go after a while, so the script
        // goes on.
        if (++unseen_press_tests_ >= kUnseenPressTests) {
          m.mouse().buttons &= ~m.mouse().release_on_read;
          m.mouse().release_on_read = 0;
          move_unseen_ = false;
        }
      } else {
        unseen_press_tests_ = 0;
      }
      // A script still being written is not used up, however long its writer takes.
      if (UsedUp() && ++idle_tests_ >= kIdleTestsAtEnd) throw InputExhausted{};
      return;
    case Moment::KeyWait:
      Feed(m);
      while (m.KeyBuffer().empty()) {
        if (ScriptUsedUp()) throw InputExhausted{};
        if (holding_) {
          double now = m.clock().Elapsed();
          if (hold_until_ > now) m.clock().Sleep(hold_until_ - now);
        } else if (m.mouse().release_on_read || move_unseen_) {
          // The program waits for a key, not for the mouse: the press or move goes unseen.
          m.mouse().buttons &= ~m.mouse().release_on_read;
          m.mouse().release_on_read = 0;
          move_unseen_ = false;
        }
        Feed(m);
      }
      return;
    case Moment::Poll:
      // Work between statements takes a little virtual time, so a {Wait} before a
      // trapped key can place it in the middle of a long run.
      m.clock().Sleep(kPollSeconds);
      if (AwaitingWriter()) {
        // A script that is still being written is looked at about once a millisecond, not at
        // every statement.
        const double now = NowMs();
        if (now - last_poll_look_ms_ < kPollLookMs) return;
        last_poll_look_ms_ = now;
      }
      Feed(m);
      return;
    case Moment::Pause:
    case Moment::Printed:
      return;
  }
}

QuietPolls HeadlessPresenter::Quiet(Machine& m) {
  constexpr uint64_t kForever = UINT64_MAX;
  if (ahead_.empty() && !read_out_) {
    // The next event, from what the reader already holds (never a read that could wait).
    if (auto e = reader_.Next()) ahead_.push_back(*e);
    else if (reader_.ended()) read_out_ = true;
  }
  if (ahead_.empty()) return read_out_ ? QuietPolls{kForever, kPollSeconds, false} : QuietPolls{};
  const ScriptEvent& e = ahead_.front();
  if (e.kind == ScriptEvent::Kind::Key && !m.KeyBuffer().empty()) return {kForever, kPollSeconds, true};
  if (e.kind == ScriptEvent::Kind::Wait && holding_) {
    // The polls that surely end before the hold does (Feed's test, with a poll to spare for
    // the rounding of the sum).
    const double left = (hold_until_ - 1e-9 - m.clock().Elapsed()) / kPollSeconds;
    if (left < 2) return {};
    return {left >= 1e18 ? kForever : uint64_t(left) - 1, kPollSeconds, false};
  }
  return {};
}

void HeadlessPresenter::Finish(Machine& m, int) {
  Frame(m, m.ElapsedSoFar());
  dump_ = ScreenDump(m);
  if (const auto& file = m.settings().screen) {
    const std::string why = WriteOutputFile(*file, IsPictureFileName(*file) ? ScreenSvg(ScreenLookOf(m)) : dump_);
    if (!why.empty()) dump_failure_ = "PC_SCREEN=" + *file + ": the screen could not be written: " + why;
  } else {
    out_ << ScreenLines(m);
    out_.flush();
  }
}

}  // namespace pc
