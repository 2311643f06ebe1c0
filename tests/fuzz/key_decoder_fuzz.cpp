// The key decoder: the same keys and mouse reports however a stream is split into reads within
// the Esc delay, and nothing left waiting once the delay has passed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "platform/terminal/key_decoder.h"

namespace {

std::string Shown(const std::vector<pc::term::InputEvent>& events) {
  std::string out;
  char buf[64];
  for (const auto& e : events) {
    if (e.kind == pc::term::InputEvent::Kind::Key) std::snprintf(buf, sizeof buf, "[%d,%d]", e.key.ascii, e.key.scan);
    else std::snprintf(buf, sizeof buf, "[m%d b%d %d,%d]", int(e.mouse.kind), e.mouse.button, e.mouse.row, e.mouse.col);
    out += buf;
  }
  return out;
}

pc::term::KeyDecoder Decoder(bool utf8) {
  pc::term::KeyDecoder d(25, utf8);
  d.AddSequence("\x1b[Q~", pc::BiosKey{0, 60});  // sequences as terminfo would give them
  d.AddSequence("\x1bOw", pc::BiosKey{0, 71});
  d.AddSequence("\x1b[[A", pc::BiosKey{0, 59});
  return d;
}

}  // namespace

// The first byte picks the locale and the number of reads; the next bytes say where the
// stream is cut; the rest is the stream.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool utf8 = !(data[0] & 0x80);
  const size_t cuts = std::min<size_t>(data[0] & 0x0F, size - 1);
  std::string_view stream(reinterpret_cast<const char*>(data + 1 + cuts), size - 1 - cuts);

  pc::term::KeyDecoder whole = Decoder(utf8);
  std::vector<pc::term::InputEvent> one;
  whole.Feed(stream, 0, one);
  whole.Idle(1000, one);
  FUZZ_CHECK(whole.MsUntilDecided(1000) == -1, "bytes still wait after the delay");

  pc::term::KeyDecoder split = Decoder(utf8);
  std::vector<pc::term::InputEvent> many;
  size_t at = 0;
  for (size_t k = 0; k < cuts; ++k) {
    size_t n = std::min<size_t>(data[1 + k], stream.size() - at);
    split.Feed(stream.substr(at, n), double(k), many);  // a read every millisecond
    at += n;
  }
  split.Feed(stream.substr(at), double(cuts), many);
  split.Idle(1000, many);
  FUZZ_CHECK(Shown(one) == Shown(many), Shown(one) + " in one read, " + Shown(many) + " in pieces");
  return 0;
}
