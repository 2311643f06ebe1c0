// The scan's line rules: what is cut from a source line, the separators, the words of their own,
// and the finds of a line found the plain way.
#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "lextrap/words.h"

// A word stands on its own when one of these (or the line's start or end) is on each side of it:
// ! # $ % & ( , ; ) ` : . = - / \ < : > and the blank. Tab, + * ^ ' " letters and digits are not.
constexpr std::string_view kSeparators = "!#$%&(,;)`:.=-/\\<:> ";

// Whether each byte is one of kSeparators.
inline constexpr std::array<bool, 256> kSeparatorTable = [] {
  std::array<bool, 256> t{};
  for (char ch : kSeparators) t[static_cast<unsigned char>(ch)] = true;
  return t;
}();
inline bool IsSeparator(char ch) { return kSeparatorTable[static_cast<unsigned char>(ch)]; }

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
