// The line presenter: printed text goes to a stream as UTF-8 lines; there are no keys.
#pragma once
#include <ostream>

#include "platform/presenter.h"

namespace pc {

class LinePresenter : public Presenter {
 public:
  explicit LinePresenter(std::ostream& out) : out_(out) {}
  void Service(Machine&, Moment m) override {
    if (m == Moment::KeyWait) throw InputExhausted{};
  }
  void Text(std::string_view cp437) override;
  void LineEnd() override { out_ << '\n'; }
  void Finish(Machine&, int) override { out_.flush(); }

 private:
  std::ostream& out_;
};

}  // namespace pc
