// Lines of numbered files: each line is handed back where it lies in the bytes read ahead, and
// the end of the text.
#include "console/files.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>

#include "console/open_file.h"

using namespace confile;

namespace {

// Where the line that starts at the next byte stops: its CR, LF or 1Ah, or filled. The bytes
// are looked at 64 at a time, so most lines take one look; the slack lets it run past filled.
[[gnu::always_inline]] inline size_t LineStopOf(const ConReadAhead& ahead) {
  const char* p = ahead.bytes;
  size_t at = ahead.pos;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), eot = _mm_set1_epi8('\x1A');
  auto ends = [&](size_t k) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
    const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, cr), _mm_cmpeq_epi8(x, lf)), _mm_cmpeq_epi8(x, eot));
    return uint64_t(uint32_t(_mm_movemask_epi8(hit)));
  };
  for (; at < ahead.filled; at += 64) {
    const uint64_t bits = ends(at) | ends(at + 16) << 16 | ends(at + 32) << 32 | ends(at + 48) << 48;
    if (bits != 0) return std::min(at + size_t(std::countr_zero(bits)), ahead.filled);
  }
  return ahead.filled;
#else
  while (at < ahead.filled && p[at] != '\r' && p[at] != '\n' && p[at] != '\x1A') ++at;
  return at;
#endif
}

// ConLineInputFileView after its trap check: every case, errors included.
[[gnu::noinline]] std::string_view LineInputView(Console& c, int n, size_t limit) {
  ConFile& f = OpenFile(c, n);
  if (!Reads(f)) ConRaise(err::kBadFileMode);
  int b = f.Peek();
  if (b < 0 || b == kEndOfText) ConRaise(err::kInputPastEnd);
  limit = std::max<size_t>(limit, 1);
  // The line (or a full piece of it) lies in the buffer: it is handed back where it stands.
  const size_t start = f.ahead.pos;
  const size_t stop = LineStopOf(f.ahead);
  if (stop - start > limit) {  // a full piece with no line end just after it
    f.ahead.pos = start + limit;
    return {f.buffer.data() + start, limit};
  }
  if (stop < f.ahead.filled) {
    const char end = f.buffer[stop];
    if (end == '\n' || end == char(kEndOfText) || stop + 1 < f.ahead.filled) {
      f.ahead.pos = end == char(kEndOfText) ? stop : stop + 1;  // 1Ah stays unread: it ends the text for good
      if (end == '\r' && f.buffer[f.ahead.pos] == '\n') ++f.ahead.pos;
      return {f.buffer.data() + start, stop - start};
    }
  }
  // The line runs on past the buffer's end (or its CR is the buffer's last byte): gathered.
  f.line.clear();
  for (;;) {
    b = f.Peek();
    if (b < 0 || b == kEndOfText) break;
    if (f.line.size() >= limit) {  // a full piece; a line end right behind it belongs to it
      if (b == '\n') {
        ++f.ahead.pos;
      } else if (b == '\r') {
        ++f.ahead.pos;
        if (f.Peek() == '\n') ++f.ahead.pos;
      }
      break;
    }
    ++f.ahead.pos;
    if (b == '\n') break;  // host text files often end lines with a line feed alone
    if (b == '\r') {
      if (f.Peek() == '\n') ++f.ahead.pos;
      break;
    }
    f.line += char(b);
    // The run of ordinary bytes at once, as far as the piece has room.
    size_t end = LineStopOf(f.ahead);
    end = std::min(end, f.ahead.pos + std::min(limit - f.line.size(), end - f.ahead.pos));
    f.line.append(f.buffer.data() + f.ahead.pos, end - f.ahead.pos);
    f.ahead.pos = end;
  }
  const size_t size = f.line.size();
  f.line.append(kLineViewSlack, '\0');
  return {f.line.data(), size};
}

}  // namespace

std::string_view ConLineInputFileView(Console& c, int n, size_t limit) {
  ConCheckTraps(c);
  // Most lines lie in the buffer with their line end, and not at its last byte.
  if (c.files && unsigned(n) < c.files->reading.size()) {
    if (ConReadAhead* r = c.files->reading[size_t(n)]; r && r->pos < r->filled && r->bytes[r->pos] != char(kEndOfText)) {
      const size_t start = r->pos;
      const size_t stop = LineStopOf(*r);
      if (stop - start <= limit && stop + 1 < r->filled) {
        const char end = r->bytes[stop];
        r->pos = end == char(kEndOfText) ? stop : stop + 1 + (end == '\r' && r->bytes[stop + 1] == '\n');
        return {r->bytes + start, stop - start};
      }
    }
  }
  return LineInputView(c, n, limit);
}

std::string ConLineInputFile(Console& c, int n) { return std::string(ConLineInputFileView(c, n)); }

std::string ConLineInputFile(Console& c, int n, size_t limit) {
  return std::string(ConLineInputFileView(c, n, limit));
}

int ConEofOfFile(Console& c, int n) {
  ConFile& f = OpenFile(c, n);
  if (!Reads(f)) ConRaise(err::kBadFileMode);
  int b = f.Peek();
  return b < 0 || b == kEndOfText ? -1 : 0;
}
