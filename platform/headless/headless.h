// The headless presenter: keys from a script on a virtual clock, the screen to a file or stdout.
#pragma once
#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "platform/headless/keyscript.h"
#include "platform/presenter.h"

namespace pc {

class HeadlessPresenter : public Presenter {
 public:
  // out receives the screen lines at the end when no dump file is set.
  HeadlessPresenter(std::vector<ScriptEvent> script, std::ostream& out);
  // The script is read from fd as the program takes its keys (stdin: a pipe, a file, a terminal).
  HeadlessPresenter(int fd, std::ostream& out);
  // A script in a file is checked whole before the program starts, in the memory of one read:
  // throws KeyScriptError at an unknown name. Other scripts are checked as they are read.
  static void CheckScriptFile(int fd);

  // Hands the screens a terminal would have been drawn to a recording, at the moments the
  // terminal presenter draws (set before the machine is given the presenter).
  void SetRecording(ScreenRecording* recording) { recording_ = recording; }

  void Start(Machine& m) override;
  void Service(Machine& m, Moment moment) override;
  QuietPolls Quiet(Machine& m) override;
  // The screen is shown at the end only: printed moments need nothing, but for a recording.
  bool WantsPrintedMoments() const override { return recording_ != nullptr; }
  void MouseReset(Machine& m) override;
  void Beep() override;
  void MouseRead(Machine& m) override;
  void Finish(Machine& m, int status) override;

  // The dump of the last screen, kept for in-process runs.
  const std::string& dump() const { return dump_; }
  // After Finish: why the dump could not be written whole to PC_SCREEN, naming the file; "" when
  // it was, or when none was asked for.
  const std::string& dump_failure() const { return dump_failure_; }
  // Waits for the next event of a script that is still being read.
  bool ScriptUsedUp() { return Peek(kWaitForever) == nullptr; }

  static constexpr int kIdleTestsAtEnd = 1000;
  static constexpr double kPollSeconds = 0.00001;  // the virtual time a poll lets pass
  static constexpr int kUnseenPressTests = 100;
  // How far a script being read is looked into for a mouse event when the program resets the
  // mouse driver (PC_MOUSE unset): a mouse is present when one comes this early.
  static constexpr size_t kMouseLookAhead = 64 * 1024;
  // The first look into a script that is still being written waits this long for its first
  // bytes, so a writer started with the program (`yes |`, `printf ... |`) is not raced.
  static constexpr int kFirstBytesWaitMs = 1000;
  // A look for a mouse event in a script that is still being written ends when no more of it
  // has come for this long.
  static constexpr int kMouseLookQuietMs = 100;
  // A loop that only tests the keyboard waits this long on a script that is still being written
  // between its tests (about the virtual millisecond each test lets pass).
  static constexpr int kKeyTestWaitMs = 1;
  // A key test this soon after the last one is part of such a loop.
  static constexpr double kIdleLoopGapMs = 2;
  // Between statements a script that is still being written is looked at this often at most.
  static constexpr double kPollLookMs = 1;
  // How often a recording takes the screen while the program only prints, as a terminal is drawn.
  static constexpr double kPrintFrameSeconds = 0.015;

 private:
  static constexpr int kWaitForever = -1;
  // Takes script events into the machine from what has arrived, without waiting for more.
  void Feed(Machine& m);
  // The next event, read from the script as far as it has come within wait_ms milliseconds
  // (kWaitForever: until it comes); null at the script's end, and when it has not come in time.
  const ScriptEvent* Peek(int wait_ms = 0);
  // Waits up to wait_ms for the script's descriptor and reads what is there once; false when
  // nothing came, and at the script's end.
  bool ReadMore(int wait_ms);
  // The script is read to its end and every event of it given.
  bool UsedUp() const { return read_out_ && ahead_.empty(); }
  // Whether the script is still being written with nothing of it waiting.
  bool AwaitingWriter() const { return ahead_.empty() && !read_out_ && !reader_.ended(); }
  static double NowMs();
  // The screen to the recording, at the virtual time given; at the time a key is typed.
  void Frame(Machine& m, double seconds);
  void Typed(Machine& m);

  std::deque<ScriptEvent> ahead_;  // events parsed and not yet given
  KeyScriptReader reader_;
  bool read_out_ = false;  // the script is read to its end and every event of it parsed
  int fd_ = -1;
  size_t bytes_read_ = 0;
  bool mouse_decided_ = true;
  std::ostream& out_;
  bool holding_ = false;    // a {Wait} is running
  double hold_until_ = 0;  // on the clock's elapsed time, which does not wrap at midnight
  int idle_tests_ = 0;
  int unseen_press_tests_ = 0;
  double last_key_test_ms_ = -1e9;  // real time, while the script is being written
  double last_poll_look_ms_ = -1e9;
  bool first_look_done_ = false;
  bool move_unseen_ = false;  // a scripted move the program has not read yet: keys wait
  std::string dump_;
  std::string dump_failure_;
  ScreenRecording* recording_ = nullptr;
  Machine* machine_ = nullptr;  // the machine started on, for the time of a beep
  double last_frame_ = -1;
};

}  // namespace pc
