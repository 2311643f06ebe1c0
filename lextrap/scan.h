// The scan's line rules: what is cut from a source line, the separators, the words of their own.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lextrap/words.h"

// A word stands on its own when one of these (or the line's start or end) is on each side of it:
// ! # $ % & ( , ; ) ` : . = - / \ < : > and the blank. Tab, + * ^ ' " letters and digits are not.
constexpr std::string_view kSeparators = "!#$%&(,;)`:.=-/\\<:> ";

bool IsSeparator(char ch);

// Cuts the line before its first apostrophe, then before its first "REM", then before its first
// "DATA". The searches are exact and look everywhere, so "PREMIUM" is cut before its "REM".
void CutWorkLine(std::string& work);
// Removes the text from the first double quote through the next one while the line holds one;
// an opening quote without a closing one cuts the line before it.
void RemoveStringLiterals(std::string& work);
// The WorkLine of a source line: cut, then string literals removed.
std::string WorkLineOf(std::string_view source);

// ASCII letters to upper case; other bytes stay as they are.
std::string UpperCase(std::string_view text);
// The number of non-overlapping exact occurrences of word in text.
int CountOccurrences(std::string_view text, std::string_view word);
// Whether the len characters at pos stand as a word of their own in line.
bool StandsAlone(std::string_view line, size_t pos, size_t len);
// The reports one word makes for a line: its occurrences are counted in work (exact case), and
// that many occurrences are examined from left to right in upper (work upper-cased); each that
// stands on its own is a find. With first_only (the screen) the first find ends the check.
int CountFinds(std::string_view work, std::string_view upper, std::string_view word, bool first_only);
// The finds of a WorkLine by that rule, word after word in list order, each word once per report:
// what ScanWorkLine gives, found the slow way.
std::vector<int> FindsWordByWord(const ReservedWordSet& set, std::string_view work, bool first_only);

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
