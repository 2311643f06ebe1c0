// The command tail: the text typed after the program's name, as the PSP holds it.
#include "console/files.h"

#include <algorithm>

#include "console/seam.h"
#include "console/traps.h"

std::string ConCommandTail(Console& c) {
  ConCheckTraps(c);
  const pc::Memory& mem = seam::FileMemory(c);
  size_t count = std::min<size_t>(mem.Byte(pc::seg::kPsp, 0x80), 127);
  std::string tail = mem.Bytes(pc::seg::kPsp, 0x81, count);
  size_t cr = tail.find('\r');
  if (cr != std::string::npos) tail.resize(cr);
  size_t first = tail.find_first_not_of(' ');
  return first == std::string::npos ? "" : tail.substr(first);
}
