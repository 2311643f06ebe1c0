// The fast scan: a line's WorkLine and its finds, as the line rules give them.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lextrap/line_rules.h"
#include "lextrap/words.h"

// Whether this processor has what the 32-byte path of the scan needs.
bool WideScanAvailable();

// The scan of one line at a time, with what it reuses from line to line.
struct LineScan {
  std::string work;   // the WorkLine (a copy of the line, cut in place), with readable bytes after it
  std::string upper;  // the WorkLine upper-cased, made when a word's body stands in it
  std::array<uint64_t, (kMaxReservedWords + 1 + 63) / 64> matched{};  // words whose body stands
  // The separator and digit bits of the WorkLine last made, when it is no longer than 64 bytes
  // (seps_size is its length; SIZE_MAX for none), and whether it has a capital letter.
  uint64_t seps = 0, digits = 0;
  uint64_t capitals = 0;  // its letters A to Z, bit i for byte i
  size_t seps_size = SIZE_MAX;
  const char* seps_at = nullptr;  // where that WorkLine starts
  bool wide = WideScanAvailable();  // the 32-byte path, where the processor has it
};

// The WorkLine of a source line (as WorkLineOf gives it): a view of scan.work, or of source
// itself when readable_after (the bytes after source that can be read) is 64 or more. It stays
// valid until the next call and while source does; ScanWorkLine takes it without copying it again.
std::string_view WorkLineView(LineScan& scan, std::string_view source, size_t readable_after = 0);

// The finds of a WorkLine for the loaded words: the index (1 to WordCount) of each word once per
// report, in list order, a word reported more than once standing that many times in a row. One
// pass over the line's tokens finds the words whose body stands as a token with its "$" or "%"
// beside it; the exact rule of CountFinds then gives the reports of those words only.
void ScanWorkLine(LineScan& scan, const ReservedWordSet& set, std::string_view work, bool first_only,
                  std::vector<int>& finds);
