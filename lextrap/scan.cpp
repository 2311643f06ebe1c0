// The scan's line rules: cuts, string literals, separators, and the finds of one WorkLine.
#include "lextrap/scan.h"

#include <bit>
#include <cstring>

namespace {

using ByteTable = std::array<bool, 256>;

constexpr ByteTable kSeparatorTable = [] {
  ByteTable t{};
  for (char ch : kSeparators) t[static_cast<unsigned char>(ch)] = true;
  return t;
}();

constexpr std::array<unsigned char, 256> kUpperTable = [] {
  std::array<unsigned char, 256> t{};
  for (int i = 0; i < 256; ++i) t[size_t(i)] = static_cast<unsigned char>(i >= 'a' && i <= 'z' ? i - 'a' + 'A' : i);
  return t;
}();

bool Sep(unsigned char ch) { return kSeparatorTable[ch]; }

}  // namespace

bool IsSeparator(char ch) { return Sep(static_cast<unsigned char>(ch)); }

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

// Where the line is cut: before its first apostrophe, "REM" or "DATA", whichever comes first,
// or source.size(). (None of them holds another's characters, so the first of each in the whole
// line decides, as the cuts one after another do.) Eight places at a time: a byte of z is zero
// where a mark starts there, and the lowest flagged byte of Zeros(z) is always such a place.
size_t CutOf(std::string_view source) {
  const char* p = source.data();
  const size_t n = source.size();
  size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    auto load = [p](size_t at) {
      uint64_t w;
      std::memcpy(&w, p + at, 8);
      return w;
    };
    auto zeros = [](uint64_t z) { return (z - kOnes) & ~z & kHighs; };
    for (; i + 11 <= n; i += 8) {
      const uint64_t w0 = load(i), w1 = load(i + 1), w2 = load(i + 2), w3 = load(i + 3);
      const uint64_t rem = zeros((w0 ^ 'R' * kOnes) | (w1 ^ 'E' * kOnes) | (w2 ^ 'M' * kOnes));
      const uint64_t data =
          zeros((w0 ^ 'D' * kOnes) | (w1 ^ 'A' * kOnes) | (w2 ^ 'T' * kOnes) | (w3 ^ 'A' * kOnes));
      const uint64_t apostrophe = zeros(w0 ^ '\'' * kOnes);
      if (const uint64_t any = rem | data | apostrophe) return i + size_t(std::countr_zero(any)) / 8;
    }
  }
  for (; i < n; ++i) {
    const std::string_view rest = source.substr(i);
    if (p[i] == '\'' || rest.starts_with("REM") || rest.starts_with("DATA")) return i;
  }
  return n;
}

const char* FindQuote(const char* from, const char* end) {
  return static_cast<const char*>(std::memchr(from, '"', size_t(end - from)));
}

}  // namespace

std::string_view WorkLineView(LineScan& scan, std::string_view source) {
  const std::string_view cut = source.substr(0, CutOf(source));
  const char* end = cut.data() + cut.size();
  const char* open = FindQuote(cut.data(), end);
  if (!open) return cut;
  scan.work.assign(cut.data(), size_t(open - cut.data()));
  while (open) {
    const char* close = FindQuote(open + 1, end);
    if (!close) break;  // an opening quote without a closing one cuts the line before it
    open = FindQuote(close + 1, end);
    scan.work.append(close + 1, open ? open : end);
  }
  return scan.work;
}

namespace {

// Marks the words whose body is the token [tok, tok_end) of work with their marks beside it.
void MatchToken(LineScan& scan, const WordLookup& lookup, const unsigned char* line, const unsigned char* line_end,
                const unsigned char* tok, const unsigned char* tok_end) {
  const size_t len = size_t(tok_end - tok);
  const WordLookup::Bucket b = lookup.buckets[len][kUpperTable[*tok]];
  if (b.count == 0) return;
  char up[kMaxWordBody];
  for (size_t i = 0; i < len; ++i) up[i] = char(kUpperTable[tok[i]]);
  for (size_t k = b.first; k < size_t(b.first) + b.count; ++k) {
    const WordLookup::Entry& e = lookup.entries[k];
    if (std::memcmp(up, e.body, len) != 0) continue;
    if (e.lead && !(tok > line && tok[-1] == e.lead && (tok - 1 == line || Sep(tok[-2])))) continue;
    if (e.trail && !(tok_end < line_end && *tok_end == e.trail && (tok_end + 1 == line_end || Sep(tok_end[1]))))
      continue;
    scan.matched[size_t(e.word) / 64] |= uint64_t(1) << (e.word % 64);
  }
}

}  // namespace

void ScanWorkLine(LineScan& scan, const ReservedWordSet& set, std::string_view work, bool first_only,
                  std::vector<int>& finds) {
  finds.clear();
  const WordLookup& lookup = set.lookup;
  const auto* line = reinterpret_cast<const unsigned char*>(work.data());
  const auto* end = line + work.size();
  bool any = false;
  for (const unsigned char* p = line; p < end;) {
    while (p < end && Sep(*p)) ++p;
    if (p == end) break;
    const unsigned char* tok = p;
    while (p < end && !Sep(*p)) ++p;
    if (p - tok <= kMaxWordBody) {
      MatchToken(scan, lookup, line, end, tok, p);
      any = true;
    }
  }
  for (int w : lookup.unusual)
    if (work.find(set.ReservedWords[size_t(w)]) != std::string_view::npos)
      scan.matched[size_t(w) / 64] |= uint64_t(1) << (w % 64);
  if (!any && lookup.unusual.empty()) return;
  bool upper_made = false;
  for (size_t block = 0; block < scan.matched.size(); ++block) {
    for (uint64_t bits = scan.matched[block]; bits != 0; bits &= bits - 1) {
      const int w = int(block * 64) + std::countr_zero(bits);
      if (!upper_made) {
        scan.upper.resize(work.size());
        for (size_t i = 0; i < work.size(); ++i) scan.upper[i] = char(kUpperTable[line[i]]);
        upper_made = true;
      }
      const std::string& word = set.ReservedWords[size_t(w)];
      for (int n = CountFinds(work, scan.upper, word, first_only); n > 0; --n) finds.push_back(w);
    }
    scan.matched[block] = 0;
  }
}
