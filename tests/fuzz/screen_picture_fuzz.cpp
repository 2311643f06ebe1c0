// Screen pictures of any video memory (a viewed file, typed text, any attribute) and any cursor:
// the SVG is well-formed XML, and read back it gives the dump's cells, colours and cursor.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "platform/machine.h"
#include "platform/headless/screen_dump.h"
#include "platform/headless/screen_picture.h"
#include "support/screen_picture_reader.h"

namespace {

// One machine for each kind of adapter, made once: each input writes the whole screen and the
// cursor anew.
pc::Machine& MachineFor(bool mono) {
  static pc::Machine* machines[2] = {};
  if (!machines[mono]) {
    pc::Settings settings;
    if (mono) settings.adapter = pc::Adapter::Mono;
    machines[mono] = new pc::Machine(settings, pc::MakeVirtualClock());
  }
  return *machines[mono];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first bytes are the mode and the cursor; the rest, repeated, fill the screen.
  if (size < 5) return 0;
  pc::Machine& m = MachineFor(data[0] & 1);
  m.SetCursor(data[1] % pc::kRows, data[2] % pc::kCols);
  m.SetCursorShape(data[3], data[4]);
  uint8_t* t = m.Text();
  for (size_t i = 0; i < size_t(pc::kTextBytes); ++i) t[i] = size > 5 ? data[5 + i % (size - 5)] : uint8_t(i);
  const std::string svg = pc::ScreenSvg(pc::ScreenLookOf(m));
  picture::Screen back;
  std::string error;
  FUZZ_CHECK(picture::ReadScreenPicture(svg, back, error), error);
  const std::string diff = picture::DifferenceFromDump(back, pc::ScreenDump(m), m.VideoMode() == 7);
  FUZZ_CHECK(diff.empty(), diff);
  return 0;
}
