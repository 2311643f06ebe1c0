// The terminal's answer to a status request (ESC [ 5 n) found in its input, however the input is
// split into reads: once it has come, nothing the terminal sent before is still on its way.
#pragma once
#include <cstddef>

namespace pc::term {

inline constexpr char kStatusRequest[] = "\x1b[5n";

// Plain data and no allocation, so a signal handler may use it.
class StatusAnswerScan {
 public:
  // Looks through the next bytes of the input: the number used up to the end of the answer
  // (ESC [ digits n), or 0 when it has not ended within them.
  size_t Feed(const char* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      const char ch = p[i];
      if (ch == '\x1b') state_ = 1;
      else if (state_ == 1) state_ = ch == '[' ? 2 : 0;
      else if ((state_ == 2 || state_ == 3) && ch >= '0' && ch <= '9') state_ = 3;
      else if (state_ == 3 && ch == 'n') {
        state_ = 0;
        return i + 1;
      } else {
        state_ = 0;
      }
    }
    return 0;
  }

 private:
  int state_ = 0;  // 1: after ESC, 2: after ESC [, 3: after a digit of the answer
};

}  // namespace pc::term
