// An ASCIIZ text read from the memory, as DOS and the spooler read the names a program hands
// them: it holds no NUL, never runs past its limit or the end of its segment, is the bytes that
// are there, and stops short of both only at a NUL.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "platform/core/memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static pc::Memory memory;  // 1 MiB, made once; every input puts its bytes back to zero
  constexpr uint16_t kSegment = 0x2000;
  FuzzedDataProvider in(data, size);
  const uint16_t offset = in.ConsumeIntegral<uint16_t>();
  const size_t limit = in.ConsumeIntegralInRange<size_t>(0, 0x11000);
  const std::string bytes = in.ConsumeRemainingBytesAsString();
  memory.SetBytes(kSegment, offset, bytes);

  const std::string text = memory.Asciiz(kSegment, offset, limit);
  const size_t room = std::min<size_t>(limit, 0x10000 - size_t(offset));
  FUZZ_CHECK(text.find('\0') == std::string::npos, "no NUL");
  FUZZ_CHECK(text.size() <= room, std::to_string(text.size()));
  FUZZ_CHECK(text == memory.Bytes(kSegment, offset, text.size()), "the bytes that are there");
  if (text.size() < room) FUZZ_CHECK(memory.Byte(kSegment, uint16_t(offset + text.size())) == 0, "ends at a NUL");

  memory.SetBytes(kSegment, offset, std::string(bytes.size(), '\0'));
  return 0;
}
