// The scan for a terminal's status answer at the end of a run: it ends where the first
// ESC [ digits n of the input ends, however the input is split into reads, and nowhere when the
// input holds none.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/terminal/status_answer.h"

namespace {

// Where the first answer ends, by a plain search; npos when there is none.
size_t FirstAnswerEnd(std::string_view s) {
  for (size_t at = s.find('\x1b'); at != std::string_view::npos; at = s.find('\x1b', at + 1)) {
    size_t i = at + 1;
    if (i >= s.size() || s[i] != '[') continue;
    size_t digits = ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    if (i > digits && i < s.size() && s[i] == 'n') return i + 1;
  }
  return std::string_view::npos;
}

}  // namespace

// The first byte says how many cuts; the next bytes where; the rest is the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t cuts = std::min<size_t>(data[0] & 0x0F, size - 1);
  std::string_view input(reinterpret_cast<const char*>(data + 1 + cuts), size - 1 - cuts);
  const size_t want = FirstAnswerEnd(input);

  pc::term::StatusAnswerScan scan;
  size_t at = 0, found = std::string_view::npos;
  for (size_t k = 0; k <= cuts && found == std::string_view::npos; ++k) {
    const size_t n = k < cuts ? std::min<size_t>(data[1 + k], input.size() - at) : input.size() - at;
    if (size_t used = scan.Feed(input.data() + at, n); used != 0) found = at + used;
    at += n;
  }
  FUZZ_CHECK(found == want, "the answer found at " + std::to_string(found) + ", not at " + std::to_string(want));
  return 0;
}
