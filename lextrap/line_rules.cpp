// The scan's line rules, the plain way: the reference the fast scan is held to.
#include "lextrap/line_rules.h"

void CutWorkLine(std::string& work) {
  // Each mark is searched for in what the cut before it left over.
  for (std::string_view mark : {std::string_view("'"), std::string_view("REM"), std::string_view("DATA")}) {
    size_t at = work.find(mark);
    if (at != std::string::npos) work.resize(at);
  }
}

void RemoveStringLiterals(std::string& work) {
  // The search resumes at open because the erase moves the following text there: A"B"C"D"E becomes
  // AC"D"E, then ACE.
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
  // Cutting comes first, so a mark inside a literal cuts too: PRINT "IT'S" becomes PRINT "IT, and
  // the unclosed quote then leaves just PRINT and its blank.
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
  // An empty word would match at the same place forever, since the search advances by the word's
  // length.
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
  // This count limits how many places in upper are examined. For LEN in "lenx LEN" it is 1; that
  // one look falls on LENX, which does not stand alone, so there is no find.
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

std::vector<int> FindsWordByWord(const ReservedWordSet& set, std::string_view work, bool first_only) {
  std::vector<int> finds;
  const std::string upper = UpperCase(work);
  // Words are numbered from 1, and a word's number is added once for each of its finds.
  for (int w = 1; w <= set.WordCount; ++w)
    for (int k = CountFinds(work, upper, set.ReservedWords[size_t(w)], first_only); k > 0; --k) finds.push_back(w);
  return finds;
}
