// The directory-reading routine in its three versions, each doing its own amount of work per entry.
#pragma once
#include <cstdint>
#include <string>

#include "console/console.h"
#include "dirtools/bounded_array.h"

using LineArray = BoundedArray<std::string>;
using NameArray = BoundedArray2<std::string>;
using StampArray = BoundedArray2<int>;
using SizeArray = BoundedArray<uint32_t>;

// The mask every version searches with: directories, hidden and system entries included.
constexpr int kDirSearchMask = 0x37;

// One 45-character listing line per entry; asks DOS for the DTA address at every entry and
// reads the size byte by byte.
void ReadDirLines(Console& c, const std::string& spec, LineArray& lines, int& count);
// The same lines, with the DTA address and the field addresses worked out once per call.
void ReadDirLinesHoisted(Console& c, const std::string& spec, LineArray& lines, int& count);
// The raw fields: names(i, 1..3) name, extension, attribute text; stamps(i, c..c+5) year minus
// 1900, month, day, hour, minute, seconds; sizes(i).
void ReadDirFields(Console& c, const std::string& spec, NameArray& names, StampArray& stamps,
                   SizeArray& sizes, int& count);

// "SHRAD" with "." for every clear bit.
std::string AttributeText(int attr);
