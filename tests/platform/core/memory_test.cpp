// The memory's ASCIIZ texts: where a text ends, and the limits a caller gives.
#include "platform/core/memory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Memory, AnAsciizTextEndsAtItsNulItsLimitOrTheEndOfItsSegment) {
  struct Case {
    uint16_t offset;
    std::string bytes;  // put at the offset; the rest of the memory is zero
    size_t limit;
    std::string want;
  };
  const Case cases[] = {
      {0x0100, std::string("NAME.TXT\0REST", 13), 0x10000, "NAME.TXT"},
      {0x0100, "", 0x10000, ""},
      {0x0100, "ABCDEFGH", 5, "ABCDE"},  // cut at the limit
      {0x0100, "ABCD", 5, "ABCD"},       // the NUL comes first
      {0xFFFC, "WXYZ", 0x10000, "WXYZ"},  // the offset does not wrap to 0
  };
  for (const Case& k : cases) {
    pc::Memory m;
    m.SetBytes(0x2000, 0x0000, "START");  // what a wrapped offset would read
    m.SetBytes(0x2000, k.offset, k.bytes);
    EXPECT_EQ(m.Asciiz(0x2000, k.offset, k.limit), k.want) << k.offset << " " << k.limit;
  }
}

}  // namespace
