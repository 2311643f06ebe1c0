// The fast scan: the WorkLine of a line made in place and the finds of its words, a line
// (up to 64 bytes) at a time through its bit classes.
#include "lextrap/scan.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define LEXTRAP_WIDE_SCAN 1  // a 32-byte path for processors that have it
#endif

namespace {

[[maybe_unused]] constexpr std::array<unsigned char, 256> kUpperTable = [] {
  std::array<unsigned char, 256> t{};
  for (int i = 0; i < 256; ++i) t[size_t(i)] = static_cast<unsigned char>(i >= 'a' && i <= 'z' ? i - 'a' + 'A' : i);
  return t;
}();

bool Sep(unsigned char ch) { return kSeparatorTable[ch]; }

// The bytes kept readable after a line in LineScan::work and LineScan::upper, so that the scan
// loads 16 or 64 bytes at a time without looking at where the line ends.
constexpr size_t kSlack = 80;
// A short line is up to 64 bytes; its WorkLine without literals is put together 128 bytes on.
constexpr size_t kShortLine = 128;

uint64_t Below(size_t n) { return n >= 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1; }

bool Within(const std::string& room, const char* p, size_t n) {
  const auto at = reinterpret_cast<uintptr_t>(p), begin = reinterpret_cast<uintptr_t>(room.data());
  return at >= begin && at <= begin + room.size() && n <= begin + room.size() - at;
}

// Makes room for n bytes and the slack after them. The room never shrinks, so that every byte of
// it stays set; a growth may move it.
void MakeRoom(std::string& room, size_t n) {
  if (room.size() < n + kSlack) room.resize(n + kSlack);
}

#if defined(__SSE2__)
__m128i Load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
void Store(void* p, __m128i x) { _mm_storeu_si128(static_cast<__m128i*>(p), x); }
unsigned Mask(__m128i x) { return unsigned(_mm_movemask_epi8(x)); }
__m128i Is(__m128i x, char ch) { return _mm_cmpeq_epi8(x, _mm_set1_epi8(ch)); }
__m128i InRange(__m128i x, int lo, int count) {  // lo <= x < lo + count, unsigned
  return _mm_cmplt_epi8(_mm_add_epi8(x, _mm_set1_epi8(char(0x80 - lo))), _mm_set1_epi8(char(0x80 + count)));
}
__m128i Upper(__m128i x) { return _mm_sub_epi8(x, _mm_and_si128(InRange(x, 'a', 26), _mm_set1_epi8(0x20))); }
// The separators among the 16 bytes x; quote and apostrophe: where x holds '"' and '\''.
__m128i Separators(__m128i x, __m128i quote, __m128i apostrophe) {
  // 20h-2Fh but for " ' * +, then 3Ah-3Eh (: ; < = >), then \ and `
  const __m128i row = _mm_cmpeq_epi8(_mm_and_si128(x, _mm_set1_epi8(char(0xF0))), _mm_set1_epi8(0x20));
  const __m128i star_plus = _mm_cmpeq_epi8(_mm_and_si128(x, _mm_set1_epi8(char(0xFE))), _mm_set1_epi8(0x2A));
  const __m128i not_these = _mm_or_si128(_mm_or_si128(quote, apostrophe), star_plus);
  const __m128i others = _mm_or_si128(InRange(x, 0x3A, 5), _mm_or_si128(Is(x, '\\'), Is(x, '`')));
  return _mm_or_si128(_mm_andnot_si128(not_these, row), others);
}
#endif

// What the bytes of a line are, bit i for byte i of up to 64: separators, double quotes, and the
// places where a cut mark starts: "'", "REM" or "DATA" as the bytes there read, whether or not
// the line ends before the mark does (FirstCut sees to that).
struct Classes {
  uint64_t seps = 0, quotes = 0, cuts = 0, digits = 0, capitals = 0;  // capitals: A to Z
};

// The first place of cuts (bits from n on left out) where a mark starts that ends within the n
// bytes at p, or n.
[[gnu::always_inline]] inline size_t FirstCut(const char* p, size_t n, uint64_t cuts) {
  for (cuts &= Below(n); cuts != 0; cuts &= cuts - 1) {
    const size_t i = size_t(std::countr_zero(cuts));
    if (i + 4 <= n || p[i] == '\'' || (p[i] == 'R' && i + 3 <= n)) return i;
  }
  return n;
}

// The classes of the first `bytes` (1 to 64) at p; the bits after them are left as they come.
// They are read 16 at a time, each piece with the three bytes after it.
[[gnu::always_inline]] inline Classes ClassesOf(const char* p, size_t bytes) {
  Classes c;
#if defined(__SSE2__)
  for (size_t k = 0; k < bytes; k += 16) {
    const __m128i x = Load(p + k), x1 = Load(p + k + 1), x2 = Load(p + k + 2), x3 = Load(p + k + 3);
    const __m128i quote_at = Is(x, '"'), apostrophe_at = Is(x, '\'');
    const __m128i rem = _mm_and_si128(_mm_and_si128(Is(x, 'R'), Is(x1, 'E')), Is(x2, 'M'));
    const __m128i data = _mm_and_si128(_mm_and_si128(Is(x, 'D'), Is(x1, 'A')), _mm_and_si128(Is(x2, 'T'), Is(x3, 'A')));
    c.cuts |= uint64_t(Mask(_mm_or_si128(_mm_or_si128(rem, data), apostrophe_at))) << k;
    c.quotes |= uint64_t(Mask(quote_at)) << k;
    c.seps |= uint64_t(Mask(Separators(x, quote_at, apostrophe_at))) << k;
    c.digits |= uint64_t(Mask(InRange(x, '0', 10))) << k;
    c.capitals |= uint64_t(Mask(InRange(x, 'A', 26))) << k;
  }
#else
  for (size_t i = 0; i < bytes; ++i) {
    const char ch = p[i];
    c.seps |= uint64_t(Sep(static_cast<unsigned char>(ch))) << i;
    c.digits |= uint64_t(ch >= '0' && ch <= '9') << i;
    c.capitals |= uint64_t(ch >= 'A' && ch <= 'Z') << i;
    c.quotes |= uint64_t(ch == '"') << i;
    c.cuts |= uint64_t(ch == '\'' || (ch == 'R' && p[i + 1] == 'E' && p[i + 2] == 'M') ||
                       (ch == 'D' && p[i + 1] == 'A' && p[i + 2] == 'T' && p[i + 3] == 'A'))
              << i;
  }
#endif
  return c;
}

#if LEXTRAP_WIDE_SCAN
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i Load32(const char* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i Is32(__m256i x, char ch) {
  return _mm256_cmpeq_epi8(x, _mm256_set1_epi8(ch));
}

// The same, 32 bytes at a time. Each byte gets a class byte from two tables, one looked up by its
// low four bits and one by its high four bits, and-ed together: bits 0-3 are the separators (20h-2Fh
// but for " ' * +; 3Ah-3Eh; "\"; "`") and bit 7 '"' (bits 4-6 are not used). The cut marks are
// found by comparing the bytes and the three after each.
[[gnu::target("avx2"), gnu::always_inline]] inline Classes WideClasses(const char* p, size_t bytes) {
  const __m256i by_low = _mm256_setr_epi8(0x09, 0x01, char(0x90), 0x01, 0x21, 0x01, 0x01, 0x40, 0x01, 0x01, 0x02, 0x02,
                                          0x07, 0x03, 0x03, 0x01, 0x09, 0x01, char(0x90), 0x01, 0x21, 0x01, 0x01, 0x40,
                                          0x01, 0x01, 0x02, 0x02, 0x07, 0x03, 0x03, 0x01);
  const __m256i by_high = _mm256_setr_epi8(0, 0, char(0xC1), 0x02, 0x20, 0x14, 0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                           char(0xC1), 0x02, 0x20, 0x14, 0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  const __m256i nibble = _mm256_set1_epi8(0x0F), zero = _mm256_setzero_si256();
  Classes c;
  for (size_t k = 0; k < bytes; k += 32) {
    const __m256i x = Load32(p + k);
    const __m256i low = _mm256_and_si256(x, nibble), high = _mm256_and_si256(_mm256_srli_epi16(x, 4), nibble);
    const __m256i cls = _mm256_and_si256(_mm256_shuffle_epi8(by_low, low), _mm256_shuffle_epi8(by_high, high));
    const __m256i no_sep = _mm256_cmpeq_epi8(_mm256_and_si256(cls, nibble), zero);
    c.seps |= uint64_t(~uint32_t(_mm256_movemask_epi8(no_sep))) << k;
    const __m256i x1 = Load32(p + k + 1), x2 = Load32(p + k + 2), x3 = Load32(p + k + 3);
    const __m256i rem = _mm256_and_si256(_mm256_and_si256(Is32(x, 'R'), Is32(x1, 'E')), Is32(x2, 'M'));
    const __m256i data =
        _mm256_and_si256(_mm256_and_si256(Is32(x, 'D'), Is32(x1, 'A')), _mm256_and_si256(Is32(x2, 'T'), Is32(x3, 'A')));
    c.cuts |= uint64_t(uint32_t(_mm256_movemask_epi8(_mm256_or_si256(_mm256_or_si256(rem, data), Is32(x, '\''))))) << k;
    c.quotes |= uint64_t(uint32_t(_mm256_movemask_epi8(cls))) << k;
    const __m256i digit = _mm256_cmpgt_epi8(_mm256_set1_epi8(char(0x80 + 10)), _mm256_add_epi8(x, _mm256_set1_epi8(char(0x80 - '0'))));
    c.digits |= uint64_t(uint32_t(_mm256_movemask_epi8(digit))) << k;
    const __m256i capital =
        _mm256_cmpgt_epi8(_mm256_set1_epi8(char(0x80 + 26)), _mm256_add_epi8(x, _mm256_set1_epi8(char(0x80 - 'A'))));
    c.capitals |= uint64_t(uint32_t(_mm256_movemask_epi8(capital))) << k;
  }
  return c;
}

[[gnu::target("avx2")]] Classes WideClassesOf(const char* p, size_t bytes) { return WideClasses(p, bytes); }
#endif

Classes ClassesOf(const char* p, size_t bytes, bool wide) {
#if LEXTRAP_WIDE_SCAN
  if (wide) return WideClassesOf(p, bytes);
#else
  (void)wide;
#endif
  return ClassesOf(p, bytes);
}

// Where the line of n bytes at p (zeros after it, then readable bytes) is cut: before its first
// apostrophe, "REM" or "DATA", whichever comes first, or n. (None of them holds another's
// characters, so the first of each in the whole line decides, as the cuts one after another do.)
// quote: where the first double quote before the cut stands, or npos; quotes: bit i for a double
// quote at i, and seps: bit i for a separator at i, for the first 64 places before the cut.
size_t CutOf(const char* p, size_t n, bool wide, size_t& quote, uint64_t& quotes, uint64_t& seps) {
  quote = std::string_view::npos;
  quotes = 0;
  seps = 0;
  size_t cut = n;
  for (size_t at = 0; at < n; at += 64) {
    const size_t left = n - at;
    Classes c = ClassesOf(p + at, std::min<size_t>(left, 64), wide);
    if (left < 64) c.quotes &= Below(left);  // the places after the line hold older bytes
    if (at == 0) {
      seps = c.seps;
      quotes = c.quotes;
    }
    if (c.quotes != 0 && quote == std::string_view::npos) quote = at + size_t(std::countr_zero(c.quotes));
    if (const size_t i = FirstCut(p + at, left, c.cuts); i < left) {
      cut = at + i;
      break;
    }
  }
  if (quote != std::string_view::npos && quote >= cut) quote = std::string_view::npos;
  quotes &= Below(cut);
  return cut;
}

// Calls keep(from, len) for each piece of a line after a string literal, up to the next one:
// quotes holds the double quotes of the line's first 64 bytes before its cut (bit i for byte i),
// and an opening quote without a closing one cuts the line before it, so its last piece ends at
// cut.
template <typename Keep>
[[gnu::always_inline]] inline void PiecesBetweenLiterals(uint64_t quotes, size_t cut, Keep keep) {
  quotes &= quotes - 1;  // the first opening one
  while (quotes != 0) {
    const size_t close = size_t(std::countr_zero(quotes));
    quotes &= quotes - 1;
    const size_t open = quotes != 0 ? size_t(std::countr_zero(quotes)) : cut;
    quotes &= quotes - 1;
    keep(close + 1, open - close - 1);
  }
}

// Copies the first and the last K bytes of n (K to 2K), both read before either is written.
template <size_t K>
[[gnu::always_inline]] inline void CopyEnds(char* to, const char* from, size_t n) {
  char head[K], tail[K];
  std::memcpy(head, from, K);
  std::memcpy(tail, from + n - K, K);
  std::memcpy(to, head, K);
  std::memcpy(to + n - K, tail, K);
}

// Copies a line of up to 64 bytes without a call.
[[gnu::always_inline]] inline void CopyShort(char* to, const char* from, size_t n) {
  if (n > 32) CopyEnds<32>(to, from, n);
  else if (n >= 16) CopyEnds<16>(to, from, n);
  else if (n >= 8) CopyEnds<8>(to, from, n);
  else if (n >= 4) CopyEnds<4>(to, from, n);
  else
    for (size_t i = 0; i < n; ++i) to[i] = from[i];
  std::memset(to + n, 0, 4);  // no mark runs on past the line's end
}

const char* FindQuote(const char* from, const char* end) {
  return static_cast<const char*>(std::memchr(from, '"', size_t(end - from)));
}

}  // namespace

namespace {

// The end of a short line's way (n up to 64, the bits of its classes after n as they come): the
// cut found among the marks, the string literals taken out in place (the text after each closing
// quote moved up with its separator and digit bits), and those bits kept for ScanWorkLine.
[[gnu::always_inline]] inline std::string_view FinishShort(LineScan& scan, const char* p, size_t n, uint64_t cuts,
                                                           uint64_t quotes, uint64_t seps, uint64_t digits,
                                                           uint64_t capitals) {
  const size_t cut = FirstCut(p, n, cuts);
  quotes &= Below(cut);
  if (quotes == 0) {
    scan.seps = seps;
    scan.digits = digits;
    scan.capitals = capitals & Below(cut);
    scan.seps_size = cut;
    scan.seps_at = p;
    return {p, cut};
  }
  // The pieces between the literals go to the second part of the room, 16 bytes at a time.
  char* to = scan.work.data() + kShortLine;
  auto piece = [&](size_t at, size_t from, size_t len) {
    for (size_t k = 0; k < len; k += 16) std::memcpy(to + at + k, p + from + k, 16);
  };
  size_t out = size_t(std::countr_zero(quotes));
  piece(0, 0, out);
  uint64_t kept = seps & Below(out), kept_digits = digits & Below(out), kept_capitals = capitals & Below(out);
  PiecesBetweenLiterals(quotes, cut, [&](size_t from, size_t len) {
    if (len == 0) return;
    piece(out, from, len);
    kept |= (seps >> from & Below(len)) << out;
    kept_digits |= (digits >> from & Below(len)) << out;
    kept_capitals |= (capitals >> from & Below(len)) << out;
    out += len;
  });
  scan.seps = kept;
  scan.digits = kept_digits;
  scan.capitals = kept_capitals;
  scan.seps_size = out;
  scan.seps_at = to;
  return {to, out};
}

// A line of up to 64 bytes, scan.work having the room for it and its slack.
[[gnu::noinline]] std::string_view ShortWorkLine(LineScan& scan, std::string_view source) {
  char* p = scan.work.data();
  const size_t n = source.size();
  CopyShort(p, source.data(), n);
  const Classes c = ClassesOf(p, n == 0 ? 1 : n);
  return FinishShort(scan, p, n, c.cuts, c.quotes, c.seps, c.digits, c.capitals);
}

// The same for a line that can be read 64 bytes past its end where it stands: not copied.
[[gnu::noinline]] std::string_view ReadableShortWorkLine(LineScan& scan, std::string_view source) {
  const char* p = source.data();
  const size_t n = source.size();
  const Classes c = ClassesOf(p, n == 0 ? 1 : n);
  return FinishShort(scan, p, n, c.cuts, c.quotes, c.seps, c.digits, c.capitals);
}

#if LEXTRAP_WIDE_SCAN
[[gnu::target("avx2,bmi,bmi2")]] std::string_view WideShortWorkLine(LineScan& scan, std::string_view source,
                                                                     bool readable) {
  const char* p = source.data();
  const size_t n = source.size();
  if (!readable) {
    CopyShort(scan.work.data(), p, n);
    p = scan.work.data();
  }
  const Classes low = WideClasses(p, 32);
  if (n <= 32) return FinishShort(scan, p, n, low.cuts, low.quotes, low.seps, low.digits, low.capitals);
  const Classes high = WideClasses(p + 32, 32);
  return FinishShort(scan, p, n, low.cuts | high.cuts << 32, low.quotes | high.quotes << 32,
                     low.seps | high.seps << 32, low.digits | high.digits << 32, low.capitals | high.capitals << 32);
}
#endif

// Any line, the room made for it first.
[[gnu::noinline]] std::string_view LongWorkLine(LineScan& scan, std::string_view source) {
  const size_t n = source.size();
  if (scan.work.size() < std::max<size_t>(n, 2 * kShortLine) + kSlack) {
    if (Within(scan.work, source.data(), n)) {
      const std::string copy(source);  // the room grows under it
      return WorkLineView(scan, copy);
    }
    MakeRoom(scan.work, std::max<size_t>(n, 2 * kShortLine));
  }
  if (n <= 64) return WorkLineView(scan, source);
  char* p = scan.work.data();
  std::memmove(p, source.data(), n);
  std::memset(p + n, 0, 4);  // no mark runs on past the line's end
  size_t quote = 0;
  uint64_t quotes = 0, seps = 0;
  const size_t cut = CutOf(p, n, scan.wide, quote, quotes, seps);
  scan.seps_size = SIZE_MAX;  // its classes are not kept
  if (quote == std::string_view::npos) return {p, cut};
  // The string literals are taken out in place, the text after each closing quote moved up.
  size_t out = quote;
  if (cut <= 64) {  // the quotes are known
    PiecesBetweenLiterals(quotes, cut, [&](size_t from, size_t len) {
      std::memmove(p + out, p + from, len);
      out += len;
    });
    return {p, out};
  }
  const char* end = p + cut;
  const char* open = p + quote;
  while (open) {
    const char* close = FindQuote(open + 1, end);
    if (!close) break;
    open = FindQuote(close + 1, end);
    const size_t keep = size_t((open ? open : end) - (close + 1));
    std::memmove(p + out, close + 1, keep);
    out += keep;
  }
  return {p, out};
}


}  // namespace

std::string_view WorkLineView(LineScan& scan, std::string_view source, size_t readable_after) {
  if (source.size() <= 64 && scan.work.size() >= 2 * kShortLine + kSlack) {
    const bool readable = readable_after >= 64;
#if LEXTRAP_WIDE_SCAN
    if (scan.wide) return WideShortWorkLine(scan, source, readable);
#endif
    return readable ? ReadableShortWorkLine(scan, source) : ShortWorkLine(scan, source);
  }
  return LongWorkLine(scan, source);
}

namespace {

// Marks the words whose body is the token [tok, tok_end) of the line with their marks beside it;
// slot: the token's slot in the lookup, not an empty one. The 16 bytes from tok can be read.
void MatchToken(LineScan& scan, const WordLookup& lookup, const unsigned char* line, const unsigned char* line_end,
                const unsigned char* tok, const unsigned char* tok_end, size_t slot) {
  const size_t len = size_t(tok_end - tok);
#if defined(__SSE2__)
  // The token upper-cased with zeros after it, as the bodies are kept.
  const __m128i places = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m128i up = _mm_and_si128(Upper(Load(tok)), _mm_cmplt_epi8(places, _mm_set1_epi8(char(len))));
  auto same = [&](const char* body) { return Mask(_mm_cmpeq_epi8(up, Load(body))) == 0xFFFF; };
#else
  char up[16] = {};
  for (size_t i = 0; i < len; ++i) up[i] = char(kUpperTable[tok[i]]);
  auto same = [&](const char* body) { return std::memcmp(up, body, sizeof up) == 0; };
#endif
  for (unsigned at = lookup.slots[slot]; at != 0; at = lookup.slots[slot]) {
    const WordLookup::Body& body = lookup.bodies[at - 1u];
    if (same(body.text)) {
      for (size_t k = body.first; k < size_t(body.first) + body.count; ++k) {
        const WordLookup::Entry& e = lookup.entries[k];
        if (e.lead && !(tok > line && tok[-1] == e.lead && (tok - 1 == line || Sep(tok[-2])))) continue;
        if (e.trail && !(tok_end < line_end && *tok_end == e.trail && (tok_end + 1 == line_end || Sep(tok_end[1]))))
          continue;
        scan.matched[size_t(e.word) / 64] |= uint64_t(1) << (e.word % 64);
      }
      return;
    }
    slot = (slot + 1) & (WordLookup::kSlots - 1);
  }
}

// Bit i: byte i of the `left` bytes at p (the first 64 of them) is a separator; the bits from left
// on are set too, so that the line's end ends a token as a separator does. The 64 bytes at p can
// be read.
uint64_t SeparatorBits(const unsigned char* p, size_t left, bool wide) {
  if (left == 0) return ~uint64_t(0);
  const uint64_t bits = ClassesOf(reinterpret_cast<const char*>(p), std::min<size_t>(left, 64), wide).seps;
  return left < 64 ? bits | ~Below(left) : bits;
}

// The places where word starts in the n (up to 64) bytes at p, overlapping ones included; 16
// bytes can be read from each place. head: the word's first 16 bytes, zeros after.
template <bool Up>
[[gnu::noinline]] bool SameAfter16(const char* p, std::string_view word) {
  for (size_t k = 16; k < word.size(); ++k) {
    const char ch = Up ? char(kUpperTable[static_cast<unsigned char>(p[k])]) : p[k];
    if (ch != word[k]) return false;
  }
  return true;
}

// The places where word starts in the n (up to 64) bytes at p (upper-cased first with Upper),
// overlapping ones included; 16 bytes can be read from each place. head: the word's first 16
// bytes, zeros after.
template <bool Up>
[[gnu::always_inline]] inline uint64_t PlacesOf(const char* p, size_t n, std::string_view word, const char* head) {
  const size_t len = word.size();
  if (len == 0 || len > n) return 0;
  uint64_t firsts = 0;
  const size_t places = n - len + 1;
#if defined(__SSE2__)
  auto at = [p](size_t i) { return Up ? Upper(Load(p + i)) : Load(p + i); };
  const __m128i first = _mm_set1_epi8(word[0]);
  for (size_t i = 0; i < places; i += 16) firsts |= uint64_t(Mask(_mm_cmpeq_epi8(at(i), first))) << i;
  const unsigned all = len >= 16 ? 0xFFFFu : (1u << len) - 1;
  const __m128i h = Load(head);
#else
  auto up = [](char ch) { return Up ? char(kUpperTable[static_cast<unsigned char>(ch)]) : ch; };
  for (size_t i = 0; i < places; ++i) firsts |= uint64_t(up(p[i]) == word[0]) << i;
#endif
  firsts &= Below(places);
  uint64_t found = 0;
  for (; firsts != 0; firsts &= firsts - 1) {
    const size_t i = size_t(std::countr_zero(firsts));
#if defined(__SSE2__)
    if ((Mask(_mm_cmpeq_epi8(at(i), h)) & all) != all) continue;
    if (len > 16 && !SameAfter16<Up>(p + i, word)) continue;
#else
    (void)head;
    size_t k = 0;
    while (k < len && up(p[i + k]) == word[k]) ++k;
    if (k < len) continue;
#endif
    found |= uint64_t(1) << i;
  }
  return found;
}

// The occurrences of a word of len bytes found one after another from the line's start, each
// search going on after the one before (as a search for non-overlapping occurrences does).
uint64_t OneAfterAnother(uint64_t places, size_t len) {
  uint64_t taken = 0;
  while (places != 0) {
    const size_t at = size_t(std::countr_zero(places));
    taken |= uint64_t(1) << at;
    places &= ~Below(at + len);
  }
  return taken;
}

// CountFinds for a line of up to 64 bytes at work (16 readable bytes after each place); sep: its
// separator bits (those from the line's end on set).
int QuickFinds(const char* work, size_t n, uint64_t sep, std::string_view word, const char* head, bool first_only) {
  const size_t len = word.size();
  uint64_t exact = PlacesOf<false>(work, n, word, head);
  if (exact == 0) return 0;
  int occurrences = 0;
  for (uint64_t e = OneAfterAnother(exact, len); e != 0; e &= e - 1) ++occurrences;
  int finds = 0, k = 0;
  for (uint64_t up = OneAfterAnother(PlacesOf<true>(work, n, word, head), len); up != 0 && k < occurrences;
       up &= up - 1, ++k) {
    const size_t at = size_t(std::countr_zero(up));
    const bool before = at == 0 || (sep >> (at - 1) & 1);
    const bool after = at + len >= 64 || (sep >> (at + len) & 1);
    if (before && after) {
      ++finds;
      if (first_only) break;
    }
  }
  return finds;
}

}  // namespace

namespace {

// The exact rule for the words marked in scan.matched, their finds added to finds in list order;
// the marks are cleared. sep: the separator bits of the line's first 64 bytes.
[[gnu::noinline]] void FindsOfMatched(LineScan& scan, const ReservedWordSet& set, std::string_view work, uint64_t sep,
                                      bool first_only, std::vector<int>& finds) {
  const size_t size = work.size();
  const auto* line = work.data();
  std::string_view upper_line;
  if (size > 64) {  // the plain rule, on the line upper-cased
    MakeRoom(scan.upper, size);
    char* upper = scan.upper.data();
#if defined(__SSE2__)
    for (size_t i = 0; i < size; i += 16) Store(upper + i, Upper(Load(line + i)));
#else
    for (size_t i = 0; i < size; ++i) upper[i] = char(kUpperTable[static_cast<unsigned char>(line[i])]);
#endif
    upper_line = std::string_view(upper, size);
  }
  for (size_t block = 0; block < scan.matched.size(); ++block) {
    for (uint64_t bits = scan.matched[block]; bits != 0; bits &= bits - 1) {
      const int w = int(block * 64) + std::countr_zero(bits);
      const std::string& word = set.ReservedWords[size_t(w)];
      const int n = size <= 64 ? QuickFinds(line, size, sep, word, set.lookup.heads[size_t(w)].data(), first_only)
                               : CountFinds(work, upper_line, word, first_only);
      for (int k = 0; k < n; ++k) finds.push_back(w);
    }
    scan.matched[block] = 0;
  }
}

// The line where the slack follows it: where it stands, or copied into scan.work.
[[gnu::noinline]] std::string_view Readable(LineScan& scan, std::string_view work) {
  const size_t size = work.size();
  if (Within(scan.work, work.data(), size + kSlack)) return work;
  const std::string copy(Within(scan.work, work.data(), size) ? work : std::string_view());
  const char* from = copy.empty() ? work.data() : copy.data();
  MakeRoom(scan.work, size);
  if (size != 0) std::memmove(scan.work.data(), from, size);
  scan.seps_size = SIZE_MAX;
  return {scan.work.data(), size};
}

}  // namespace

namespace {

// Looks the token [from, to) of the line up, marking the words whose body it is.
[[gnu::always_inline]] inline void LookUp(LineScan& scan, const WordLookup& lookup, const unsigned char* line,
                                          const unsigned char* end, size_t from, size_t to) {
  const size_t len = to - from;
  if (len > size_t(kMaxWordBody)) return;
  const size_t slot = BodyHash(line + from, len) & (WordLookup::kSlots - 1);
  if (lookup.slots[slot] != 0) MatchToken(scan, lookup, line, end, line + from, line + to, slot);
}

// The tokens of any line, 64 bytes at a time; work: where the slack follows it.
[[gnu::noinline]] void LookUpTokens(LineScan& scan, const WordLookup& lookup, std::string_view work) {
  const auto* line = reinterpret_cast<const unsigned char*>(work.data());
  const size_t size = work.size();
  const auto* end = line + size;
  size_t running = SIZE_MAX;  // the start of a token that runs on from the chunk before
  for (size_t at = 0; at < size; at += 64) {
    const uint64_t sep = SeparatorBits(line + at, size - at, scan.wide);
    uint64_t others = ~sep;
    if (running != SIZE_MAX) {
      if (sep == 0) continue;  // it runs on through this chunk too
      const int stop = std::countr_zero(sep);
      LookUp(scan, lookup, line, end, running, at + size_t(stop));
      running = SIZE_MAX;
      others &= ~uint64_t(0) << stop;
    }
    for (uint64_t starts = others & ~(others << 1); starts != 0; starts &= starts - 1) {
      const int start = std::countr_zero(starts);
      const uint64_t seps_after = sep & (~uint64_t(0) << start);
      if (seps_after == 0) {
        running = at + size_t(start);
        break;
      }
      LookUp(scan, lookup, line, end, at + size_t(start), at + size_t(std::countr_zero(seps_after)));
    }
  }
  if (running != SIZE_MAX) LookUp(scan, lookup, line, end, running, size);
}

}  // namespace

void ScanWorkLine(LineScan& scan, const ReservedWordSet& set, std::string_view work, bool first_only,
                  std::vector<int>& finds) {
  finds.clear();
  const WordLookup& lookup = set.lookup;
  const size_t size = work.size();
  uint64_t sep = 0;  // the separator bits of the first 64 bytes, those from the line's end on set
  if (size < 64 && size == scan.seps_size && work.data() == scan.seps_at) {
    // The WorkLine just made, in one piece with a separator bit at its end. A word is reported
    // only when it also occurs in the line as it is typed, in capitals: a line without two
    // capitals side by side holds none of the words (each has two; or without any capital,
    // when some word has just one).
    if (lookup.capital_pairs ? (scan.capitals & scan.capitals >> 1) == 0 : scan.capitals == 0 && lookup.capitals)
      return;
    const auto* line = reinterpret_cast<const unsigned char*>(work.data());
    sep = scan.seps | ~Below(size);
    const uint64_t others = ~sep;
    uint64_t starts = others & ~(others << 1);
    if (!lookup.singles) starts &= ~(sep >> 1);         // one-character tokens are no word
    if (!lookup.digit_starts) starts &= ~scan.digits;  // nor are numbers
    for (; starts != 0; starts &= starts - 1) {
      const size_t start = size_t(std::countr_zero(starts));
      LookUp(scan, lookup, line, line + size, start, start + size_t(std::countr_zero(sep >> start)));
    }
  } else {
    work = Readable(scan, work);
    if (size != 0) sep = SeparatorBits(reinterpret_cast<const unsigned char*>(work.data()), size, scan.wide);
    LookUpTokens(scan, lookup, work);
  }
  if (!lookup.unusual.empty())
    for (int w : lookup.unusual)
      if (work.find(set.ReservedWords[size_t(w)]) != std::string_view::npos)
        scan.matched[size_t(w) / 64] |= uint64_t(1) << (w % 64);
  uint64_t any = 0;
  for (uint64_t bits : scan.matched) any |= bits;
  if (any != 0) FindsOfMatched(scan, set, work, sep, first_only, finds);
}

bool WideScanAvailable() {
#if LEXTRAP_WIDE_SCAN
  __builtin_cpu_init();  // a scan state may be made before the run-time library sets this up
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2");
#else
  return false;
#endif
}
