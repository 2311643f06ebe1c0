// The run's diagnostic lines, to their sink or to standard error.
#include "platform/core/diagnostics.h"

#include <iostream>

namespace pc {

void Diagnostics::Say(const std::string& line) {
  if (sink_) sink_(line);
  else std::cerr << line << "\n";
}

}  // namespace pc
