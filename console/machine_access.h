// Machine access: the register image, software interrupts, memory by segment and offset, the
// string space and the free memory.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "platform/core/memory.h"

namespace reg {
constexpr int kFlags = 0, kAX = 1, kBX = 2, kCX = 3, kDX = 4, kSI = 5, kDI = 6, kBP = 7, kDS = 8,
              kES = 9;
}  // namespace reg

void ConRegSet(Console& c, int number, long value);
// The register's value, 0..65535.
int ConRegGet(Console& c, int number);
void ConInterrupt(Console& c, int number);
void ConDefSeg(Console& c, std::optional<long> segment = {});
int ConPeek(Console& c, long offset);
int ConPeekWord(Console& c, long offset);
uint32_t ConPeekLong(Console& c, long offset);
std::string ConPeekText(Console& c, long offset, int count);
void ConPoke(Console& c, long offset, long value);
void ConPokeWord(Console& c, long offset, long value);

// The substitute PC's memory, for the direct video writes of the toolkit and the programs.
pc::Memory& ConMemory(Console& c);

struct ConAddress {
  int segment = 0;
  int offset = 0;
};
// Places the text's bytes in the string space and returns where they are, so that a service
// called through ConInterrupt can read (or write) them there.
ConAddress ConTextAddress(Console& c, const std::string& text);
// The bytes of conventional memory still free for the program.
long ConFreeMemory(Console& c);
// Places bytes in the string space, with a NUL after them, for the console's own services
// (no trap check): the offset in segment pc::seg::kStrings. Error 14 when they can never fit.
uint16_t ConPlaceText(Console& c, std::string_view bytes);
