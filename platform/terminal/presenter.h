// The terminal presenter: the PC screen in a real terminal, its keys and mouse as the BIOS's.
#pragma once
#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/settings.h"
#include "platform/presenter.h"
#include "platform/terminal/cell_encoder.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminfo.h"
#include "platform/terminal/tty.h"

namespace pc {
class Asciicast;
}

namespace pc::term {

// The machine's screen and cursor as the presenter draws them.
Frame FrameOf(const Machine& m);

class TerminalPresenter : public Presenter {
 public:
  // recording, when given, gets every byte the terminal is sent, at its time since the start.
  TerminalPresenter(const Settings& settings, TerminalInfo info, int in_fd, int out_fd,
                    Asciicast* recording = nullptr);
  ~TerminalPresenter() override;

  void Start(Machine& m) override;
  void Service(Machine& m, Moment moment) override;
  QuietPolls Quiet(Machine& m) override;
  void MouseReset(Machine& m) override;
  void MouseRead(Machine& m) override;
  void Beep() override;
  bool InputWaiting(const Machine& m) override;
  void Finish(Machine& m, int status) override;

  // How long a keyboard test that finds nothing waits for input, and how often printing draws.
  // A loop that does nothing but test the keyboard, for longer than kLongIdleMs, waits
  // longer each time, and after kDeepIdleMs longer still (at most 10 wake-ups a second): no
  // key comes later for it, as input ends the wait at once.
  static constexpr int kKeyTestWaitMs = 5;
  static constexpr double kLongIdleMs = 250;
  static constexpr int kLongIdleWaitMs = 15;
  static constexpr double kDeepIdleMs = 3000;
  static constexpr int kDeepIdleWaitMs = 100;
  static constexpr double kPrintDrawMs = 15;
  // A mouse read looks at the terminal when it was last looked at longer ago than this (a key
  // reader that reads the mouse and tests the keyboard in turn needs it looked at only once).
  static constexpr double kMouseTakeMs = 1;
  // The terminal's bell rings at most once in this time, however many beeps come.
  static constexpr double kBellGapMs = 500;
  // How long the notice of a terminal smaller than the screen stays before the screen under
  // it is drawn.
  static constexpr double kNoticeMs = 2000;
  static constexpr size_t kBiosBufferKeys = 15;
  static constexpr size_t kTypeAheadKeys = 256;
  // Polls come as fast as the program's statements: the terminal is looked at about once a
  // millisecond, the polls between passed over (at most this many).
  static constexpr uint64_t kMaxQuietPolls = 1 << 16;

 private:
  double NowMs() const;
  void CheckSignals(Machine& m);
  // The terminal's size, and the notice when it is smaller than the screen.
  void TakeSize();
  void Draw(Machine& m);
  Frame InView(const Frame& f, std::vector<ScrollEvent>& scrolls);
  // The first and last rows where f differs from the frame drawn last; -1, -1 when none do.
  std::pair<int, int> ChangedRows(const Frame& f) const;
  // Takes input for up to wait_ms (-1: until a key reaches the BIOS buffer).
  void TakeInput(Machine& m, int wait_ms);
  void Apply(Machine& m, const std::vector<InputEvent>& events);
  void ApplyMouse(Machine& m, const MouseReport& r);
  void DeliverKeys(Machine& m);
  // What is left on the normal screen when the terminal is given back.
  std::string ExitText() const;

  Settings settings_;
  TerminalInfo info_;
  Tty tty_;
  CellEncoder encoder_;
  KeyDecoder decoder_;
  std::deque<BiosKey> typed_;  // decoded keys the BIOS buffer has no room for yet
  Frame shown_;                // the last frame drawn
  bool drawn_ = false;
  uint64_t shown_writes_ = 0;  // the count of video memory writes when shown_ was taken
  double notice_until_ms_ = 0;  // when the notice of a small terminal goes
  double last_bell_ms_ = -1e9;
  bool motion_reports_ = false;  // mode 1003 is on
  bool mouse_reports_ = false;
  bool have_mouse_cell_ = false;
  int mouse_row_ = 0, mouse_col_ = 0;
  int top_ = 0;  // the screen's row shown on the terminal's first, when it has fewer rows
  double last_draw_ms_ = -1e9;
  double last_key_test_ms_ = -1e9;
  double idle_since_ms_ = 0;  // when the program's present run of empty keyboard tests began
  bool active_ = false;       // it printed or changed the screen since the last keyboard test
  double last_poll_ms_ = -1e9;
  double last_take_ms_ = -1e9;   // when input was last taken from the terminal
  double quiet_from_ms_ = -1e9;  // when the last quiet was given
  uint64_t quiet_polls_ = 0;     // the polls given as quiet then
  std::string out_;
  std::chrono::steady_clock::time_point epoch_ = std::chrono::steady_clock::now();
};

}  // namespace pc::term
