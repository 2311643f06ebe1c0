// Number text, ParseNumber and format masks: a number read from any text is finite, its plain
// text reads back as nearly the same number, and a mask formats with error 5 or gives a text.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/console.h"
#include "console/format.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string text = in.ConsumeRandomLengthString(64);
  const double parsed = ParseNumber(text);
  FUZZ_CHECK(std::isfinite(parsed), text);

  const double value = in.ConsumeBool() ? parsed : in.ConsumeFloatingPoint<double>();
  for (Precision p : {Precision::Single, Precision::Double}) {
    const std::string shown = NumberText(value, p);
    FUZZ_CHECK(!shown.empty() && (shown[0] == ' ' || shown[0] == '-'), shown);
    // The text has 7 or 16 significant digits of the value; denormal doubles have fewer bits.
    const double back = ParseNumber(shown);
    const double limit = std::fabs(value) * (p == Precision::Single ? 1e-6 : 1e-15);
    FUZZ_CHECK(std::fabs(back - value) <= limit || std::fabs(value) < 1e-290, text + " shown as " + shown);
  }

  MaskState mask(in.ConsumeRandomLengthString(48));
  for (int item = 0; item < 4 && in.remaining_bytes() > 0; ++item) {
    try {
      std::string out;
      if (in.ConsumeBool()) {
        out = mask.Format(Number(in.ConsumeBool() ? value : double(in.ConsumeIntegral<int32_t>())));
      } else {
        out = mask.Format(in.ConsumeRandomLengthString(16));
      }
      FUZZ_CHECK(out.size() < 4096, "an endless text");
    } catch (const ConError& e) {
      FUZZ_CHECK(e.number() == 5, std::to_string(e.number()));
      break;
    }
  }
  return 0;
}
