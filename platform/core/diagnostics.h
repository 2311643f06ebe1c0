// The run's lines about faults outside the program (a print queue that cannot be used, no
// printer attached): to the sink the runner sets, else to standard error.
#pragma once
#include <functional>
#include <string>
#include <utility>

namespace pc {

class Diagnostics {
 public:
  void SetSink(std::function<void(const std::string&)> sink) { sink_ = std::move(sink); }
  void Say(const std::string& line);

 private:
  std::function<void(const std::string&)> sink_;
};

}  // namespace pc
