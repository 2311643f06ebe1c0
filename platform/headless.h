// The headless presenter: keys from a script on a virtual clock, the screen to a file or stdout.
#pragma once
#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "platform/keyscript.h"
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

  void Start(Machine& m) override;
  void Service(Machine& m, Moment moment) override;
  QuietPolls Quiet(Machine& m) override;
  // The screen is shown at the end only: printed moments need nothing.
  bool WantsPrintedMoments() const override { return false; }
  void MouseReset(Machine& m) override;
  void MouseRead(Machine& m) override;
  void Finish(Machine& m, int status) override;

  // The dump of the last screen, kept for in-process runs.
  const std::string& dump() const { return dump_; }
  // Waits for the next event of a script that is still being read.
  bool ScriptUsedUp() { return Peek() == nullptr; }

  static constexpr int kIdleTestsAtEnd = 1000;
  static constexpr double kPollSeconds = 0.00001;  // the virtual time a poll lets pass
  static constexpr int kUnseenPressTests = 100;
  // How far a script being read is looked into for a mouse event when the program resets the
  // mouse driver (PC_MOUSE unset): a mouse is present when one comes this early.
  static constexpr size_t kMouseLookAhead = 64 * 1024;

 private:
  void Feed(Machine& m);
  // The next event, read from the script as far as needed; null at its end.
  const ScriptEvent* Peek();
  // One read of the script's descriptor; false at its end.
  bool ReadMore();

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
  bool move_unseen_ = false;  // a scripted move the program has not read yet: keys wait
  std::string dump_;
};

}  // namespace pc
