// The scan's line rules: cuts, string literals, separators, and the finds of one WorkLine.
#include "lextrap/scan.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The bytes kept readable after a line in LineScan::work, so that the scan loads 16 or 64 bytes
// at a time without looking at where the line ends.
constexpr size_t kSlack = 80;

bool Within(const std::string& room, const char* p, size_t n) {
  const auto at = reinterpret_cast<uintptr_t>(p), begin = reinterpret_cast<uintptr_t>(room.data());
  return at >= begin && at <= begin + room.size() && n <= begin + room.size() - at;
}

// Room for n bytes and the slack after them in scan.work. It never shrinks, so that every byte
// of it stays set; a growth may move it.
char* Room(LineScan& scan, size_t n) {
  if (scan.work.size() < n + kSlack) scan.work.resize(n + kSlack);
  return scan.work.data();
}

// Where the line of n bytes at p (with zeros after it) is cut: before its first apostrophe, "REM"
// or "DATA", whichever comes first, or n. (None of them holds another's characters, so the first
// of each in the whole line decides, as the cuts one after another do.) quote: where the first
// double quote before the cut stands, or npos.
size_t CutOf(const char* p, size_t n, size_t& quote) {
  quote = std::string_view::npos;
#if defined(__SSE2__)
  auto is = [](__m128i x, char ch) { return _mm_cmpeq_epi8(x, _mm_set1_epi8(ch)); };
  for (size_t i = 0; i < n; i += 16) {
    const char* at = p + i;
    const __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
    const __m128i x2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 2));
    const __m128i x3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 3));
    const __m128i rem = _mm_and_si128(_mm_and_si128(is(x0, 'R'), is(x1, 'E')), is(x2, 'M'));
    const __m128i data = _mm_and_si128(_mm_and_si128(is(x0, 'D'), is(x1, 'A')), _mm_and_si128(is(x2, 'T'), is(x3, 'A')));
    unsigned marks = unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(rem, data), is(x0, '\''))));
    unsigned quotes = unsigned(_mm_movemask_epi8(is(x0, '"')));
    if (n - i < 16) {  // the places after the line hold older bytes
      const unsigned in_line = (1u << (n - i)) - 1;
      marks &= in_line;
      quotes &= in_line;
    }
    if (quotes != 0 && quote == std::string_view::npos) quote = i + size_t(std::countr_zero(quotes));
    if (marks != 0) {
      const size_t cut = i + size_t(std::countr_zero(marks));
      if (quote != std::string_view::npos && quote >= cut) quote = std::string_view::npos;
      return cut;
    }
  }
  return n;
#else
  for (size_t i = 0; i < n; ++i) {
    const char ch = p[i];
    if (ch == '\'' || (ch == 'R' && p[i + 1] == 'E' && p[i + 2] == 'M') ||
        (ch == 'D' && p[i + 1] == 'A' && p[i + 2] == 'T' && p[i + 3] == 'A'))
      return i;
    if (ch == '"' && quote == std::string_view::npos) quote = i;
  }
  return n;
#endif
}

const char* FindQuote(const char* from, const char* end) {
  return static_cast<const char*>(std::memchr(from, '"', size_t(end - from)));
}

}  // namespace

std::string_view WorkLineView(LineScan& scan, std::string_view source) {
  const size_t n = source.size();
  if (Within(scan.work, source.data(), n) && scan.work.size() < n + kSlack) {
    const std::string copy(source);  // the room grows under it
    return WorkLineView(scan, copy);
  }
  char* p = Room(scan, n);
  if (n != 0) std::memmove(p, source.data(), n);
  std::memset(p + n, 0, 4);  // no mark runs on past the line's end
  size_t quote = 0;
  const size_t cut = CutOf(p, n, quote);
  if (quote == std::string_view::npos) return {p, cut};
  // The string literals are taken out in place, the text after each closing quote moved up.
  const char* end = p + cut;
  const char* open = p + quote;
  char* out = p + quote;
  while (open) {
    const char* close = FindQuote(open + 1, end);
    if (!close) break;  // an opening quote without a closing one cuts the line before it
    open = FindQuote(close + 1, end);
    const size_t keep = size_t((open ? open : end) - (close + 1));
    std::memmove(out, close + 1, keep);
    out += keep;
  }
  return {p, size_t(out - p)};
}

namespace {

// Marks the words whose body is the token [tok, tok_end) of the line with their marks beside it.
// The 16 bytes from tok can be read.
void MatchToken(LineScan& scan, const WordLookup& lookup, const unsigned char* line, const unsigned char* line_end,
                const unsigned char* tok, const unsigned char* tok_end) {
  const size_t len = size_t(tok_end - tok);
  const WordLookup::Bucket b = lookup.buckets[len][kUpperTable[*tok]];
  if (b.count == 0) return;
#if defined(__SSE2__)
  // The token upper-cased with zeros after it, as the bodies are kept.
  __m128i up = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tok));
  const __m128i lower = _mm_cmplt_epi8(_mm_xor_si128(_mm_sub_epi8(up, _mm_set1_epi8('a')), _mm_set1_epi8(char(0x80))),
                                       _mm_set1_epi8(char(0x80 + 26)));
  up = _mm_sub_epi8(up, _mm_and_si128(lower, _mm_set1_epi8(0x20)));
  const __m128i places = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  up = _mm_and_si128(up, _mm_cmplt_epi8(places, _mm_set1_epi8(char(len))));
  auto same = [&](const char* body) {
    return _mm_movemask_epi8(_mm_cmpeq_epi8(up, _mm_loadu_si128(reinterpret_cast<const __m128i*>(body)))) == 0xFFFF;
  };
#else
  char up[kMaxWordBody + 1] = {};
  for (size_t i = 0; i < len; ++i) up[i] = char(kUpperTable[tok[i]]);
  auto same = [&](const char* body) { return std::memcmp(up, body, sizeof up) == 0; };
#endif
  for (size_t k = b.first; k < size_t(b.first) + b.count; ++k) {
    const WordLookup::Entry& e = lookup.entries[k];
    if (!same(e.body)) continue;
    if (e.lead && !(tok > line && tok[-1] == e.lead && (tok - 1 == line || Sep(tok[-2])))) continue;
    if (e.trail && !(tok_end < line_end && *tok_end == e.trail && (tok_end + 1 == line_end || Sep(tok_end[1]))))
      continue;
    scan.matched[size_t(e.word) / 64] |= uint64_t(1) << (e.word % 64);
  }
}

// Bit i: byte i of the `left` bytes at p (the first 64 of them) is a separator; the bits from left
// on are set too, so that the line's end ends a token as a separator does. The 64 bytes at p can
// be read.
uint64_t SeparatorBits(const unsigned char* p, size_t left) {
  uint64_t bits = 0;
#if defined(__SSE2__)
  const __m128i bias = _mm_set1_epi8(char(0x80));
  auto in_range = [&](__m128i x, char lo, int count) {  // lo <= x < lo + count, unsigned
    return _mm_cmplt_epi8(_mm_xor_si128(_mm_sub_epi8(x, _mm_set1_epi8(lo)), bias), _mm_set1_epi8(char(0x80 + count)));
  };
  auto is = [](__m128i x, char ch) { return _mm_cmpeq_epi8(x, _mm_set1_epi8(ch)); };
  const size_t chunks = left >= 64 ? 4 : (left + 15) / 16;
  for (size_t k = 0; k < chunks; ++k) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    // 20h-2Fh but for " ' * +, then : ; < = >, then \ and `
    const __m128i not_these = _mm_or_si128(_mm_or_si128(is(x, '"'), is(x, '\'')), _mm_or_si128(is(x, '*'), is(x, '+')));
    __m128i sep = _mm_andnot_si128(not_these, in_range(x, 0x20, 16));
    sep = _mm_or_si128(sep, in_range(x, 0x3A, 5));
    sep = _mm_or_si128(sep, _mm_or_si128(is(x, '\\'), is(x, '`')));
    bits |= uint64_t(uint32_t(_mm_movemask_epi8(sep))) << (16 * k);
  }
#else
  for (size_t i = 0; i < std::min<size_t>(64, left); ++i) bits |= uint64_t(Sep(p[i])) << i;
#endif
  if (left < 64) bits |= ~uint64_t(0) << left;
  return bits;
}

}  // namespace

void ScanWorkLine(LineScan& scan, const ReservedWordSet& set, std::string_view work, bool first_only,
                  std::vector<int>& finds) {
  finds.clear();
  const WordLookup& lookup = set.lookup;
  const size_t size = work.size();
  if (!Within(scan.work, work.data(), size + kSlack)) {  // copied where the slack follows it
    const std::string copy(Within(scan.work, work.data(), size) ? work : std::string_view());
    const char* from = copy.empty() ? work.data() : copy.data();
    char* p = Room(scan, size);
    if (size != 0) std::memmove(p, from, size);
    work = std::string_view(p, size);
  }
  const auto* line = reinterpret_cast<const unsigned char*>(work.data());
  const auto* end = line + size;
  auto token = [&](size_t from, size_t to) {
    const size_t len = to - from;
    if (len > size_t(kMaxWordBody)) return;
    const size_t key = PairKey(len, line[from], line[from + 1]);
    if (lookup.pairs[key / 64] >> (key % 64) & 1) MatchToken(scan, lookup, line, end, line + from, line + to);
  };
  // The tokens, 64 bytes at a time: runs of bytes that are no separators.
  size_t running = SIZE_MAX;  // the start of a token that runs on from the chunk before
  for (size_t at = 0; at < size; at += 64) {
    const uint64_t sep = SeparatorBits(line + at, size - at);
    uint64_t others = ~sep;
    if (running != SIZE_MAX) {
      if (sep == 0) continue;  // it runs on through this chunk too
      const int stop = std::countr_zero(sep);
      token(running, at + size_t(stop));
      running = SIZE_MAX;
      others &= ~uint64_t(0) << stop;
    }
    uint64_t starts = others & ~(others << 1);
    if (!lookup.singles) starts &= ~(sep >> 1);  // one-character tokens are no word
    for (; starts != 0; starts &= starts - 1) {
      const int start = std::countr_zero(starts);
      const uint64_t seps_after = sep & (~uint64_t(0) << start);
      if (seps_after == 0) {
        running = at + size_t(start);
        break;
      }
      token(at + size_t(start), at + size_t(std::countr_zero(seps_after)));
    }
  }
  if (running != SIZE_MAX) token(running, size);
  for (int w : lookup.unusual)
    if (work.find(set.ReservedWords[size_t(w)]) != std::string_view::npos)
      scan.matched[size_t(w) / 64] |= uint64_t(1) << (w % 64);
  bool upper_made = false;
  for (size_t block = 0; block < scan.matched.size(); ++block) {
    for (uint64_t bits = scan.matched[block]; bits != 0; bits &= bits - 1) {
      const int w = int(block * 64) + std::countr_zero(bits);
      if (!upper_made) {
        scan.upper.resize(size);
        for (size_t i = 0; i < size; ++i) scan.upper[i] = char(kUpperTable[line[i]]);
        upper_made = true;
      }
      const std::string& word = set.ReservedWords[size_t(w)];
      for (int n = CountFinds(work, scan.upper, word, first_only); n > 0; --n) finds.push_back(w);
    }
    scan.matched[block] = 0;
  }
}
