// The splitting of a typed answer into fields: every call moves on or ends, each field is text
// of the line, and a number field is finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/input.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  InputAnswer answer(line);
  size_t fields = 0, text = 0;
  while (answer.more()) {
    FUZZ_CHECK(++fields <= line.size(), "a field that does not move on");
    std::string f = answer.Field();
    text += f.size();
    FUZZ_CHECK(line.find(f) != std::string::npos, f);
  }
  FUZZ_CHECK(text <= line.size(), "fields longer than the line");
  FUZZ_CHECK(answer.Field().empty(), "a field after the end");

  InputAnswer numbers(line);
  for (size_t n = 0; numbers.more(); ++n) {
    FUZZ_CHECK(n <= line.size(), "a number field that does not move on");
    FUZZ_CHECK(std::isfinite(numbers.NumberField()), line);
  }
  return 0;
}
