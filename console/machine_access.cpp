// The register image, software interrupts, memory access by segment and offset, the string
// space and the free memory.
#include "console/machine_access.h"

#include <algorithm>

#include "console/seam.h"
#include "console/traps.h"
#include "console/seam.h"

namespace {

uint16_t* RegSlot(pc::Regs& r, int n) {
  uint16_t* slots[] = {&r.flags, &r.ax, &r.bx, &r.cx, &r.dx, &r.si, &r.di, &r.bp, &r.ds, &r.es};
  return slots[n];
}

uint16_t Offset(long offset) {
  if (offset < -32768 || offset > 65535) ConRaise(err::kIllegalFunctionCall);
  return uint16_t(offset);
}

uint16_t Word16(long v) {
  if (v < -32768 || v > 65535) ConRaise(err::kIllegalFunctionCall);
  return uint16_t(v);
}

// The tick count in the BIOS data area is brought up to date when a peek reads it.
void RefreshTicks(Console& c, uint16_t offset, int count) {
  uint32_t first = pc::Linear(c.def_seg, offset);
  uint32_t ticks = pc::Linear(pc::seg::kBiosData, pc::bda::kTicks);
  if (first < ticks + 4 && first + count > ticks) seam::Ticks(c);
}

}  // namespace

void ConRegSet(Console& c, int number, long value) {
  ConCheckTraps(c);
  if (number < 0 || number > 9) ConRaise(err::kIllegalFunctionCall);
  *RegSlot(c.regs, number) = Word16(value);
}

int ConRegGet(Console& c, int number) {
  ConCheckTraps(c);
  if (number < 0 || number > 9) ConRaise(err::kIllegalFunctionCall);
  return *RegSlot(c.regs, number);
}

void ConInterrupt(Console& c, int number) {
  ConCheckTraps(c);
  if (number < 0 || number > 255) ConRaise(err::kIllegalFunctionCall);
  seam::Interrupt(c, uint8_t(number), c.regs);
}

void ConDefSeg(Console& c, std::optional<long> segment) {
  ConCheckTraps(c);
  c.def_seg = segment ? Word16(*segment) : pc::seg::kData;
}

int ConPeek(Console& c, long offset) {
  ConCheckTraps(c);
  uint16_t off = Offset(offset);
  RefreshTicks(c, off, 1);
  return seam::Memory(c).Byte(c.def_seg, off);
}

int ConPeekWord(Console& c, long offset) {
  ConCheckTraps(c);
  uint16_t off = Offset(offset);
  RefreshTicks(c, off, 2);
  return seam::Memory(c).Word(c.def_seg, off);
}

uint32_t ConPeekLong(Console& c, long offset) {
  ConCheckTraps(c);
  uint16_t off = Offset(offset);
  RefreshTicks(c, off, 4);
  return seam::Memory(c).Dword(c.def_seg, off);
}

std::string ConPeekText(Console& c, long offset, int count) {
  ConCheckTraps(c);
  if (count < 0 || count > 65536) ConRaise(err::kIllegalFunctionCall);
  uint16_t off = Offset(offset);
  RefreshTicks(c, off, count);
  return seam::Memory(c).Bytes(c.def_seg, off, size_t(count));
}

void ConPoke(Console& c, long offset, long value) {
  ConCheckTraps(c);
  uint16_t off = Offset(offset);
  if (value < 0 || value > 255) ConRaise(err::kIllegalFunctionCall);
  seam::Memory(c).SetByte(c.def_seg, off, uint8_t(value));
}

void ConPokeWord(Console& c, long offset, long value) {
  ConCheckTraps(c);
  uint16_t off = Offset(offset);
  seam::Memory(c).SetWord(c.def_seg, off, Word16(value));
}

pc::Memory& ConMemory(Console& c) { return seam::Memory(c); }

// Places bytes in the string space, with a NUL after them so that a service reading an
// ASCIIZ text never runs on into older bytes; a text that does not fit behind the last one
// starts again at the beginning of the space.
uint16_t ConPlaceText(Console& c, std::string_view bytes) {
  if (bytes.size() >= 0xFFFF) ConRaise(err::kOutOfStringSpace);
  if (c.string_next + bytes.size() + 1 > 0x10000) c.string_next = 0;
  uint16_t off = uint16_t(c.string_next);
  seam::Memory(c).SetBytes(pc::seg::kStrings, off, std::string(bytes) + '\0');
  c.string_next += uint32_t(bytes.size() + 2) & ~1u;  // word-aligned, as a string heap keeps them
  return off;
}

ConAddress ConTextAddress(Console& c, const std::string& text) {
  ConCheckTraps(c);
  return ConAddress{pc::seg::kStrings, ConPlaceText(c, text)};
}

long ConFreeMemory(Console& c) {
  ConCheckTraps(c);
  // Conventional memory (INT 12h) above what the program, its data and the resident
  // spooler take: up to the end of the spooler's segment.
  long conventional = long(seam::Memory(c).Word(pc::seg::kBiosData, pc::bda::kMemorySize)) * 1024;
  long used = long(pc::seg::kSpooler + 0x1000) * 16;
  return std::max(0L, conventional - used);
}
