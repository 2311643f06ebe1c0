// The scan's line rules: cuts, string literals, separators, and the finds of one WorkLine.
#include "lextrap/scan.h"

#include <cstring>

bool IsSeparator(char ch) { return kSeparators.find(ch) != std::string_view::npos; }

void CutWorkLine(std::string& work) {
  for (std::string_view mark : {std::string_view("'"), std::string_view("REM"), std::string_view("DATA")}) {
    size_t at = work.find(mark);
    if (at != std::string::npos) work.resize(at);
  }
}

void RemoveStringLiterals(std::string& work) {
  for (size_t open = work.find('"'); open != std::string::npos; open = work.find('"', open)) {
    size_t close = work.find('"', open + 1);
    if (close == std::string::npos) {
      work.resize(open);
      return;
    }
    work.erase(open, close - open + 1);
  }
}

std::string WorkLineOf(std::string_view source) {
  std::string work(source);
  CutWorkLine(work);
  RemoveStringLiterals(work);
  return work;
}

std::string UpperCase(std::string_view text) {
  std::string up(text);
  for (char& ch : up)
    if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
  return up;
}

int CountOccurrences(std::string_view text, std::string_view word) {
  if (word.empty()) return 0;
  int n = 0;
  for (size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + word.size())) ++n;
  return n;
}

bool StandsAlone(std::string_view line, size_t pos, size_t len) {
  const bool before = pos == 0 || IsSeparator(line[pos - 1]);
  const bool after = pos + len >= line.size() || IsSeparator(line[pos + len]);
  return before && after;
}

int CountFinds(std::string_view work, std::string_view upper, std::string_view word, bool first_only) {
  int occurrences = CountOccurrences(work, word);
  int finds = 0;
  size_t at = 0;
  for (int k = 0; k < occurrences; ++k) {
    at = upper.find(word, at);
    if (at == std::string_view::npos) break;
    if (StandsAlone(upper, at, word.size())) {
      ++finds;
      if (first_only) break;
    }
    at += word.size();
  }
  return finds;
}

namespace {

unsigned PairKey(unsigned char a, unsigned char b) { return unsigned(a) << 8 | b; }

void SetPairs(LineScan& scan, std::string_view line, bool on) {
  if (!on && line.size() > 4096) {  // clearing the whole map is quicker after a long line
    std::memset(scan.pairs.data(), 0, scan.pairs.size() * sizeof(uint64_t));
    return;
  }
  for (size_t i = 1; i < line.size(); ++i) {
    unsigned key = PairKey(static_cast<unsigned char>(line[i - 1]), static_cast<unsigned char>(line[i]));
    if (on) scan.pairs[key >> 6] |= uint64_t(1) << (key & 63);
    else scan.pairs[key >> 6] = 0;  // only this line's pairs are set in the map
  }
}

bool HasPair(const LineScan& scan, char a, char b) {
  unsigned key = PairKey(static_cast<unsigned char>(a), static_cast<unsigned char>(b));
  return scan.pairs[key >> 6] >> (key & 63) & 1;
}

// False when the line cannot hold the word: its first or its last two characters are missing.
bool MayOccur(const LineScan& scan, std::string_view word) {
  const size_t n = word.size();
  if (n < 2) return true;
  return HasPair(scan, word[0], word[1]) && HasPair(scan, word[n - 2], word[n - 1]);
}

}  // namespace

void ScanWorkLine(LineScan& scan, const ReservedWordSet& set, std::string_view work, bool first_only,
                  std::vector<int>& finds) {
  finds.clear();
  SetPairs(scan, scan.marked, false);
  scan.marked.assign(work);
  SetPairs(scan, scan.marked, true);
  scan.upper_made = false;
  for (int i = 1; i <= set.WordCount; ++i) {
    const std::string& word = set.ReservedWords[size_t(i)];
    if (!MayOccur(scan, word) || work.find(word) == std::string_view::npos) continue;
    if (!scan.upper_made) {
      scan.upper = UpperCase(work);
      scan.upper_made = true;
    }
    for (int n = CountFinds(work, scan.upper, word, first_only); n > 0; --n) finds.push_back(i);
  }
}
