// Real-looking BASIC source text for the scanner's benchmark: many small programs of varied
// style joined one after another.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// At least `bytes` bytes of BASIC programs: numbered and unnumbered lines, upper, lower and mixed
// case, PRINT with strings, comments, DATA, files, loops, SELECT CASE, subs; CR LF line ends
// mostly, LF in some programs. The same seed gives the same text.
std::string RealLookingBasic(size_t bytes, uint32_t seed = 1);
