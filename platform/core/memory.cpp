// Byte-string access to the substitute PC's memory.
#include "platform/core/memory.h"

#include <cstring>

namespace pc {

namespace {

// Whether count bytes from segment:offset lie in one piece: no wrap of the offset or the address.
bool InOnePiece(uint16_t segment, uint16_t offset, size_t count) {
  // The sum may reach 10000h exactly: from offset FFF0h, 10h bytes pass and 11h do not. Linear has
  // already wrapped the start, so FFFF:0010 counts as address 0 and can still be one piece.
  return size_t(offset) + count <= 0x10000 && size_t(Linear(segment, offset)) + count <= kMemorySize;
}

}  // namespace

std::string Memory::Bytes(uint16_t segment, uint16_t offset, size_t count) const {
  if (InOnePiece(segment, offset, count))
    return std::string(reinterpret_cast<const char*>(bytes_.data() + Linear(segment, offset)), count);
  // Past offset FFFFh the cast goes on at offset 0 of the same segment: two bytes from FFFFh are
  // those at FFFFh and 0000h.
  std::string out(count, '\0');
  for (size_t i = 0; i < count; ++i) out[i] = char(Byte(segment, uint16_t(offset + i)));
  return out;
}

const char* Memory::Piece(uint16_t segment, uint16_t offset, size_t count) const {
  if (!InOnePiece(segment, offset, count)) return nullptr;
  return reinterpret_cast<const char*>(bytes_.data() + Linear(segment, offset));
}

char* Memory::Piece(uint16_t segment, uint16_t offset, size_t count) {
  if (!InOnePiece(segment, offset, count)) return nullptr;
  // Counted as the pointer is handed out, because writes through it later do not reach the
  // counter.
  CountWrite(Linear(segment, offset), count);
  return reinterpret_cast<char*>(bytes_.data() + Linear(segment, offset));
}

void Memory::SetBytes(uint16_t segment, uint16_t offset, const std::string& bytes) {
  if (InOnePiece(segment, offset, bytes.size())) {
    CountWrite(Linear(segment, offset), bytes.size());
    std::memcpy(bytes_.data() + Linear(segment, offset), bytes.data(), bytes.size());
    return;
  }
  for (size_t i = 0; i < bytes.size(); ++i) SetByte(segment, uint16_t(offset + i), uint8_t(bytes[i]));
}

std::string Memory::Asciiz(uint16_t segment, uint16_t offset, size_t limit) const {
  std::string s;
  // The counter is wider than an offset so that it can reach 10000h and stop; 16 bits would wrap
  // to the segment's start.
  for (uint32_t o = offset; o < 0x10000 && s.size() < limit; ++o) {
    const uint8_t b = Byte(segment, uint16_t(o));
    if (b == 0) break;
    s += char(b);
  }
  return s;
}

}  // namespace pc
