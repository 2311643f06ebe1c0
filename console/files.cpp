// Numbered files, text lines, the directory search, the current directory and the command tail.
#include "console/files.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>
#include <utility>
#include <vector>

#include "console/machine_access.h"
#include "console/seam.h"
#include "platform/core/clock.h"
#include "platform/dos/dos_codes.h"
#include "platform/dos/dos_rules.h"
#include "platform/print/printer.h"

namespace {

// File n's bytes, written through the DOS view at once.
class FileSink : public ChannelSink {
 public:
  FileSink(Console& c, int n) : c_(c), n_(n) {}
  void Put(std::string_view bytes) override { ConFileWrite(c_, n_, bytes); }
  void PutLine(std::string_view text, std::string_view end) override { ConFileWriteLine(c_, n_, text, end); }

 private:
  Console& c_;
  int n_;
};

// The printer's bytes, one at a time through INT 17h function 0 for printer 0.
class PrinterSink : public ChannelSink {
 public:
  explicit PrinterSink(Console& c) : c_(c) {}
  void Put(std::string_view bytes) override {
    for (char ch : bytes) {
      pc::Regs r;
      r.ax = uint8_t(ch);
      r.dx = 0;
      seam::Interrupt(c_, 0x17, r);
      if (int e = PrinterStatusError(r.ah())) ConRaise(e);
    }
  }

 private:
  Console& c_;
};

}  // namespace

struct ConPrinterPort {
  explicit ConPrinterPort(Console& c) : sink(c), channel(sink) {}
  PrinterSink sink;
  PrinterChannel channel;
};

namespace {

// The bytes one INT 21h read or write moves through the console's transfer buffer.
constexpr uint16_t kTransferBytes = 0xF000;
constexpr uint16_t kReadBytes = uint16_t(kFileReadAhead);

// INT 21h: every way of the files layer to DOS goes through it.
void Dos(Console& c, pc::Regs& r) { seam::Interrupt(c, 0x21, r); }

// Writes gather up to this many bytes, or for about this long, before they go to DOS in one call.
constexpr size_t kGatherBytes = 16 * 1024;
constexpr int64_t kGatherNs = 50'000'000;


}  // namespace

// Bytes written to a file and not yet handed to DOS, in room that only grows.
class GatheredBytes {
 public:
  bool empty() const { return size_ == 0; }
  size_t size() const { return size_; }
  const char* data() const { return room_.get(); }
  void clear() { size_ = 0; }
  // Adds a text and the line end after it (either may be empty).
  void Append(std::string_view text, std::string_view end) {
    const size_t size = size_ + text.size() + end.size();
    if (size > capacity_) Grow(size);
    char* to = room_.get() + size_;
    if (!text.empty()) std::memcpy(to, text.data(), text.size());
    if (end.size() == 2) {  // CR LF
      to[text.size()] = end[0];
      to[text.size() + 1] = end[1];
    } else if (!end.empty()) {
      std::memcpy(to + text.size(), end.data(), end.size());
    }
    size_ = size;
  }

 private:
  void Grow(size_t size) {
    const size_t capacity = std::max({size, 2 * capacity_, size_t(4096)});
    auto room = std::make_unique<char[]>(capacity);
    if (size_ != 0) std::memcpy(room.get(), room_.get(), size_);
    room_ = std::move(room);
    capacity_ = capacity;
  }
  std::unique_ptr<char[]> room_;
  size_t size_ = 0, capacity_ = 0;
};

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

// One open numbered file.
struct ConFile {
  ConFile(Console& c, int n) : console(c), sink(c, n), channel(sink) {}
  Console& console;
  FileSink sink;
  FileChannel channel;
  bool open = false;
  uint16_t handle = 0;
  char mode = 'I';
  // Bytes read ahead, with kLineViewSlack more after them that a line view may be read into
  // (made when the file is first read); ahead says how many are filled and which is next.
  std::vector<char> buffer;
  ConReadAhead ahead;
  bool host_end = false;
  std::string line;    // a line read across the end of buffer, kLineViewSlack zeros after it
  GatheredBytes gathered;       // bytes written, not yet handed to DOS
  int64_t gathered_since = 0;   // when the first of them was written (monotonic)
  unsigned writes_gathered = 0;  // the writes whose bytes are in gathered
  int write_error = 0;          // the DOS error of gathered bytes that could not be written

  ~ConFile() {
    try {
      Close();
    } catch (...) {  // a file still open when its console goes: closed as well as it can be
    }
  }
  // Hands the gathered bytes to DOS; a failure is kept in write_error.
  void Forward() {
    ConsoleFiles& files = *console.files;
    if (files.gathering == this) files.gathering = nullptr;
    if (gathered.empty()) return;
    pc::Memory& mem = seam::FileMemory(console);
    for (size_t done = 0; done < gathered.size();) {
      const size_t count = std::min<size_t>(gathered.size() - done, kTransferBytes);
      std::memcpy(mem.At(pc::Linear(pc::seg::kConsoleTransfer, 0)), gathered.data() + done, count);
      pc::Regs r;
      r.ax = 0x4000;
      r.bx = handle;
      r.cx = uint16_t(count);
      r.ds = pc::seg::kConsoleTransfer;
      r.dx = 0;
      Dos(console, r);
      if (r.carry() || r.ax < count) {
        if (!write_error) write_error = r.carry() ? r.ax : pc::doserr::kDiskFull;
        break;
      }
      done += count;
    }
    gathered.clear();
  }
  // Closes the handle: 0, or the DOS error of a write that could not be completed.
  int Close() {
    if (!open) return 0;
    Forward();
    open = false;
    pc::Regs r;
    r.ax = 0x3E00;
    r.bx = handle;
    Dos(console, r);
    const int e = std::exchange(write_error, 0);
    return e ? e : r.carry() ? r.ax : 0;
  }
  // The next byte, or -1 at the end of the file; it stays unread.
  int Peek() {
    if (ahead.pos == ahead.filled && !host_end) Fill();
    return ahead.pos < ahead.filled ? static_cast<unsigned char>(buffer[ahead.pos]) : -1;
  }
  void Fill() {
    ahead.pos = 0;
    ahead.filled = 0;
    if (buffer.empty()) {
      buffer.resize(kReadBytes + kLineViewSlack);
      ahead.bytes = buffer.data();
    }
    pc::Regs r;
    r.ax = 0x3F00;
    r.bx = handle;
    r.cx = kReadBytes;
    r.ds = pc::seg::kConsoleTransfer;
    r.dx = 0;
    Dos(console, r);
    if (r.carry()) ConRaise(err::kDeviceIoError);
    const pc::Memory& mem = seam::FileMemory(console);
    ahead.filled = std::min<size_t>(r.ax, kReadBytes);
    std::memcpy(buffer.data(), mem.At(pc::Linear(pc::seg::kConsoleTransfer, 0)), ahead.filled);
    host_end = ahead.filled == 0;
  }
  size_t LineStop() const { return LineStopOf(ahead); }
};

ConsoleFiles::ConsoleFiles() = default;
ConsoleFiles::~ConsoleFiles() = default;

ConsoleFiles& MakeConFiles(Console& c) {
  c.files = std::make_unique<ConsoleFiles>();
  return *c.files;
}

namespace {

constexpr uint8_t kEndOfText = 0x1A;

// The run-time error a DOS error stands for.
int RunTimeError(int dos_error) {
  switch (dos_error) {
    case pc::doserr::kFileNotFound:
    case pc::doserr::kNoMoreFiles: return err::kFileNotFound;
    case pc::doserr::kPathNotFound:
    case pc::doserr::kInvalidDrive: return err::kPathNotFound;  // there is only drive C:
    case pc::doserr::kTooManyFiles: return err::kTooManyFiles;
    case pc::doserr::kAccessDenied: return err::kPathFileAccessError;
    case pc::doserr::kInvalidHandle: return err::kBadFileNumber;
    case pc::doserr::kDiskFull: return err::kDiskFull;
    default: return err::kDeviceIoError;
  }
}


ConFile& OpenFile(Console& c, int n) {
  auto& open = ConFiles(c).open;
  if (n < 0 || size_t(n) >= open.size() || !open[size_t(n)]) ConRaise(err::kBadFileNumber);
  return *open[size_t(n)];
}

bool Reads(const ConFile& f) { return f.mode != 'O' && f.mode != 'A'; }

std::string Asciiz(Console& c, uint16_t segment, uint16_t offset, size_t limit = 0x10000) {
  return seam::FileMemory(c).Asciiz(segment, offset, limit);
}

// The search's own DTA, made current before every call of the search.
void UseConsoleDta(Console& c) {
  pc::Regs r;
  r.ax = 0x1A00;
  r.ds = pc::seg::kConsoleDta;
  r.dx = 0;
  Dos(c, r);
}

// The name of a find first or find next call, skipping "." and ".."; "" at the end.
std::string SearchResult(Console& c, pc::Regs r) {
  for (;;) {
    if (r.carry()) {
      if (r.ax == pc::doserr::kFileNotFound || r.ax == pc::doserr::kNoMoreFiles) return "";
      ConRaise(RunTimeError(r.ax));
    }
    std::string name = Asciiz(c, pc::seg::kConsoleDta, 30, 13);
    if (name != "." && name != "..") return name;
    UseConsoleDta(c);
    r = pc::Regs{};
    r.ax = 0x4F00;
    Dos(c, r);
  }
}

}  // namespace

void ConOpen(Console& c, const std::string& name, const std::string& mode, int n) {
  ConCheckTraps(c);
  if (n < 1 || n > 255) ConRaise(err::kBadFileNumber);
  if (mode.size() != 1) ConRaise(err::kBadFileMode);
  const char m = char(std::toupper(static_cast<unsigned char>(mode[0])));
  if (std::string_view("IOARB").find(m) == std::string_view::npos) ConRaise(err::kBadFileMode);
  ConsoleFiles& files = ConFiles(c);
  if (files.open[size_t(n)]) ConRaise(err::kFileAlreadyOpen);
  if (name.empty() || pc::HasWildCards(name)) ConRaise(err::kBadFileName);

  // INT 21h function 3Ch (create) or 3Dh (open with the access in AL): the handle or an error.
  auto call = [&](uint16_t ax) {
    pc::Regs r;
    r.ax = ax;
    r.ds = pc::seg::kStrings;
    r.dx = ConPlaceText(c, name);
    Dos(c, r);
    return r;
  };
  pc::Regs r;
  if (m == 'I') {
    r = call(0x3D00);
  } else if (m == 'O') {
    r = call(0x3C00);
  } else {
    r = call(m == 'A' ? 0x3D01 : 0x3D02);
    if (r.carry() && r.ax == pc::doserr::kFileNotFound) r = call(0x3C00);
  }
  if (r.carry()) ConRaise(RunTimeError(r.ax));
  auto f = std::make_unique<ConFile>(c, n);
  f->open = true;
  f->handle = r.ax;
  f->mode = m;
  if (m == 'A') {  // the end of the file, or the file is closed again and the error raised
    pc::Regs s;
    s.ax = 0x4202;
    s.bx = f->handle;
    Dos(c, s);
    if (s.carry()) {
      f->Close();
      ConRaise(RunTimeError(s.ax));
    }
  }
  if (Reads(*f)) files.reading[size_t(n)] = &f->ahead;
  files.open[size_t(n)] = std::move(f);
}

// Every file is closed; a write that could not be completed is raised once they all are.
void ConClose(Console& c) {
  ConCheckTraps(c);
  if (!c.files) return;
  int first = 0;
  for (auto& f : c.files->open)
    if (f)
      if (int e = f->Close(); e && !first) first = e;
  c.files->reading.fill(nullptr);
  for (auto& f : c.files->open) f.reset();
  if (first) ConRaise(RunTimeError(first));
}

void ConClose(Console& c, int n) {
  ConCheckTraps(c);
  int e = OpenFile(c, n).Close();
  ConFiles(c).reading[size_t(n)] = nullptr;
  ConFiles(c).open[size_t(n)].reset();
  if (e) ConRaise(RunTimeError(e));
}

namespace {

// ConLineInputFileView after its trap check: every case, errors included.
[[gnu::noinline]] std::string_view LineInputView(Console& c, int n, size_t limit) {
  ConFile& f = OpenFile(c, n);
  if (!Reads(f)) ConRaise(err::kBadFileMode);
  int b = f.Peek();
  if (b < 0 || b == kEndOfText) ConRaise(err::kInputPastEnd);
  limit = std::max<size_t>(limit, 1);
  // The line (or a full piece of it) lies in the buffer: it is handed back where it stands.
  const size_t start = f.ahead.pos;
  const size_t stop = f.LineStop();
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
    size_t end = f.LineStop();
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

void ConForwardWrites(Console& c) {
  if (c.files && c.files->gathering) c.files->gathering->Forward();
}

void ConFileWrite(Console& c, int n, std::string_view bytes) { ConFileWriteLine(c, n, bytes, {}); }

namespace {

// The end of a write: the gathered bytes go to DOS when there are enough of them, or when they
// have waited long enough (the clock is read at every eighth write: the age matters in tens of
// milliseconds).
[[gnu::noinline]] void HandOverIfDue(ConFile& f, bool eighth) {
  const bool old = eighth && pc::CoarseMonotonicNs() - f.gathered_since >= kGatherNs;
  if (f.gathered.size() < kGatherBytes && !old) return;
  f.Forward();
  if (f.write_error) ConRaise(RunTimeError(std::exchange(f.write_error, 0)));
}

// A write to a file that is not the one gathering (or that has an error kept): every check.
[[gnu::noinline]] void FirstWrite(Console& c, int n, std::string_view bytes, std::string_view end) {
  ConFile& f = OpenFile(c, n);
  if (f.mode == 'I') ConRaise(err::kBadFileMode);
  if (bytes.empty() && end.empty()) return;
  ConsoleFiles& files = *c.files;
  if (files.gathering != &f) ConForwardWrites(c);  // another file's bytes go first
  if (f.write_error) ConRaise(RunTimeError(std::exchange(f.write_error, 0)));
  if (f.gathered.empty()) {
    f.gathered_since = pc::CoarseMonotonicNs();
    f.writes_gathered = 0;
  }
  files.gathering = &f;
  f.gathered.Append(bytes, end);
  HandOverIfDue(f, ++f.writes_gathered % 8 == 0);
}

}  // namespace

void ConFileWriteLine(Console& c, int n, std::string_view bytes, std::string_view end) {
  ConFile* f = nullptr;
  if (c.files && unsigned(n) < c.files->open.size()) f = c.files->open[size_t(n)].get();
  // Most writes add to the bytes their file is already gathering: the checks are for the rest.
  if (!f || c.files->gathering != f || f->write_error || f->gathered.empty()) {
    FirstWrite(c, n, bytes, end);
    return;
  }
  if (bytes.empty() && end.empty()) return;
  f->gathered.Append(bytes, end);
  const bool eighth = ++f->writes_gathered % 8 == 0;
  if (f->gathered.size() >= kGatherBytes || eighth) HandOverIfDue(*f, eighth);
}

PrintChannel& ConFileChannel(Console& c, int n) {
  ConFile& f = OpenFile(c, n);
  if (f.mode == 'I') ConRaise(err::kBadFileMode);
  return f.channel;
}

PrintChannel& ConPrinterChannel(Console& c) {
  ConsoleFiles& f = ConFiles(c);
  if (!f.printer) f.printer = std::make_unique<ConPrinterPort>(c);
  return f.printer->channel;
}

int PrinterStatusError(uint8_t status) {
  if (status & pc::lpt::kOutOfPaper) return err::kOutOfPaper;
  if (status & pc::lpt::kIoError) return err::kDeviceIoError;
  if (status & pc::lpt::kTimeOut) return err::kDeviceTimeout;
  return 0;
}

std::string ConDirFirst(Console& c, const std::string& spec, int mask) {
  ConCheckTraps(c);
  std::string s = spec;
  if (!s.empty() && (s.back() == ':' || s.back() == '\\' || s.back() == '/')) s += "*.*";
  int m = mask & 0x1E;
  if (mask & pc::dosattr::kVolume) m = pc::dosattr::kVolume;
  UseConsoleDta(c);
  pc::Regs r;
  r.ax = 0x4E00;
  r.cx = uint16_t(m);
  r.ds = pc::seg::kStrings;
  r.dx = ConPlaceText(c, s);
  Dos(c, r);
  return SearchResult(c, r);
}

std::string ConDirNext(Console& c) {
  ConCheckTraps(c);
  UseConsoleDta(c);
  pc::Regs r;
  r.ax = 0x4F00;
  Dos(c, r);
  return SearchResult(c, r);
}

std::string ConCurDir(Console& c, const std::string& drive) {
  ConCheckTraps(c);
  pc::Regs r;
  char letter = 0;
  if (drive.empty()) {
    r.ax = 0x1900;
    Dos(c, r);
    letter = char('A' + r.al());
  } else {
    letter = char(std::toupper(static_cast<unsigned char>(drive[0])));
    if (letter < 'A' || letter > 'Z') ConRaise(err::kIllegalFunctionCall);
  }
  r = pc::Regs{};
  r.ax = 0x4700;
  r.dx = uint16_t(letter - 'A' + 1);
  // The transfer buffer has room for the whole path: the host's paths run past DOS's 64 bytes.
  r.ds = pc::seg::kConsoleTransfer;
  r.si = 0;
  Dos(c, r);
  if (r.carry()) ConRaise(RunTimeError(r.ax));
  return std::string(1, letter) + ":\\" + Asciiz(c, r.ds, r.si);
}

void ConChDir(Console& c, const std::string& path) {
  ConCheckTraps(c);
  pc::Regs r;
  r.ax = 0x3B00;
  r.ds = pc::seg::kStrings;
  r.dx = ConPlaceText(c, path);
  Dos(c, r);
  if (r.carry()) ConRaise(err::kPathNotFound);
}

std::string ConCommandTail(Console& c) {
  ConCheckTraps(c);
  const pc::Memory& mem = seam::FileMemory(c);
  size_t count = std::min<size_t>(mem.Byte(pc::seg::kPsp, 0x80), 127);
  std::string tail = mem.Bytes(pc::seg::kPsp, 0x81, count);
  size_t cr = tail.find('\r');
  if (cr != std::string::npos) tail.resize(cr);
  size_t first = tail.find_first_not_of(' ');
  return first == std::string::npos ? "" : tail.substr(first);
}
