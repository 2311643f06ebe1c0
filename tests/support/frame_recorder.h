// A presenter that keeps the frames a terminal presenter would draw, with the BIOS scrolls
// made before each, and types keys: one after a number of keyboard tests, then an answer.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "platform/machine.h"
#include "platform/terminal/presenter.h"

struct RecordedFrame {
  pc::term::Frame frame;
  std::vector<pc::ScrollEvent> scrolls;
};

class FrameRecorder : public pc::Presenter {
 public:
  // key_after_tests: an 'x' is typed at that keyboard test (0: never); answer: typed a key at
  // each key wait; when it is used up the run ends.
  explicit FrameRecorder(int key_after_tests = 0, std::string answer = {})
      : tests_(key_after_tests), answer_(std::move(answer)) {}
  void Service(pc::Machine& m, pc::Moment moment) override {
    if (moment == pc::Moment::Printed || moment == pc::Moment::Poll) return;
    Take(m);
    if (moment == pc::Moment::KeyTest && tests_ > 0 && --tests_ == 0) m.PushKey({'x', 0x2D});
    if (moment == pc::Moment::KeyWait) {
      if (answer_.empty()) throw pc::InputExhausted{};
      m.PushKey({uint8_t(answer_[0]), 0});
      answer_.erase(0, 1);
    }
  }
  // The screen now, unless it is the frame taken last.
  void Take(pc::Machine& m) {
    RecordedFrame f{pc::term::FrameOf(m), m.TakeScrolls()};
    if (!frames.empty() && f.frame == frames.back().frame) return;
    frames.push_back(std::move(f));
  }
  std::vector<RecordedFrame> frames;

 private:
  int tests_;
  std::string answer_;
};

// The frames of body run on a fresh machine with a virtual clock.
template <typename Body>
std::vector<RecordedFrame> RecordFrames(Body body, int key_after_tests = 0, std::string answer = {}) {
  pc::Machine m(pc::Settings{}, pc::MakeVirtualClock());
  FrameRecorder r(key_after_tests, std::move(answer));
  m.SetPresenter(&r);
  try {
    Console c(m);
    body(c, r, m);
    r.Take(m);
  } catch (const pc::InputExhausted&) {
  }
  m.SetPresenter(nullptr);
  return r.frames;
}
