// Byte-string access to the substitute PC's memory.
#include "platform/memory.h"

namespace pc {

// The offset wraps within the segment: after FFFFh comes 0000h, not the next segment.
std::string Memory::Bytes(uint16_t segment, uint16_t offset, size_t count) const {
  std::string out(count, '\0');
  for (size_t i = 0; i < count; ++i) out[i] = char(Byte(segment, uint16_t(offset + i)));
  return out;
}

// Wraps as Bytes does, and adds no terminating zero.
void Memory::SetBytes(uint16_t segment, uint16_t offset, const std::string& bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) SetByte(segment, uint16_t(offset + i), uint8_t(bytes[i]));
}

}  // namespace pc
