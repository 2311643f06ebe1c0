// The headless presenter: keys from a script on a virtual clock, the screen to a file or stdout.
#pragma once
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

  void Start(Machine& m) override;
  void Service(Machine& m, Moment moment) override;
  void Finish(Machine& m, int status) override;

  // The dump of the last screen, kept for in-process runs.
  const std::string& dump() const { return dump_; }
  bool ScriptUsedUp() const { return next_ >= script_.size(); }

  static constexpr int kIdleTestsAtEnd = 1000;
  static constexpr int kUnseenPressTests = 100;

 private:
  void Feed(Machine& m);

  std::vector<ScriptEvent> script_;
  std::ostream& out_;
  size_t next_ = 0;
  bool holding_ = false;    // a {Wait} is running
  double hold_until_ = 0;  // on the clock's elapsed time, which does not wrap at midnight
  int idle_tests_ = 0;
  int unseen_press_tests_ = 0;
  std::string dump_;
};

}  // namespace pc
