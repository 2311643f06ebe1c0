// One open numbered file, as the files, their lines and the directory search share it: its
// handle, the bytes read ahead and the bytes written that wait for DOS. The console's own:
// programs use console/files.h.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/errors.h"
#include "console/files.h"
#include "console/seam.h"
#include "platform/core/memory.h"
#include "platform/core/regs.h"
#include "platform/dos/dos_codes.h"

namespace confile {

// The bytes one INT 21h read or write moves through the console's transfer buffer.
constexpr uint16_t kTransferBytes = 0xF000;
constexpr uint16_t kReadBytes = uint16_t(kFileReadAhead);

// INT 21h: every way of the files layer to DOS goes through it.
inline void Dos(Console& c, pc::Regs& r) { seam::Interrupt(c, 0x21, r); }

// Ctrl+Z: where the text of a text file ends.
constexpr uint8_t kEndOfText = 0x1A;

// The run-time error a DOS error stands for.
int RunTimeError(int dos_error);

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

}  // namespace confile

// One open numbered file.
struct ConFile {
  ConFile(Console& c, int n) : console(c), sink(c, n), channel(sink) {}
  Console& console;
  confile::FileSink sink;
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
  confile::GatheredBytes gathered;  // bytes written, not yet handed to DOS
  int64_t gathered_since = 0;       // when the first of them was written (monotonic)
  unsigned writes_gathered = 0;     // the writes whose bytes are in gathered
  int write_error = 0;              // the DOS error of gathered bytes that could not be written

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
      const size_t count = std::min<size_t>(gathered.size() - done, confile::kTransferBytes);
      std::memcpy(mem.At(pc::Linear(pc::seg::kConsoleTransfer, 0)), gathered.data() + done, count);
      pc::Regs r;
      r.ax = 0x4000;
      r.bx = handle;
      r.cx = uint16_t(count);
      r.ds = pc::seg::kConsoleTransfer;
      r.dx = 0;
      confile::Dos(console, r);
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
    confile::Dos(console, r);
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
      buffer.resize(confile::kReadBytes + kLineViewSlack);
      ahead.bytes = buffer.data();
    }
    pc::Regs r;
    r.ax = 0x3F00;
    r.bx = handle;
    r.cx = confile::kReadBytes;
    r.ds = pc::seg::kConsoleTransfer;
    r.dx = 0;
    confile::Dos(console, r);
    if (r.carry()) ConRaise(err::kDeviceIoError);
    const pc::Memory& mem = seam::FileMemory(console);
    ahead.filled = std::min<size_t>(r.ax, confile::kReadBytes);
    std::memcpy(buffer.data(), mem.At(pc::Linear(pc::seg::kConsoleTransfer, 0)), ahead.filled);
    host_end = ahead.filled == 0;
  }
};

namespace confile {

inline ConFile& OpenFile(Console& c, int n) {
  auto& open = ConFiles(c).open;
  if (n < 0 || size_t(n) >= open.size() || !open[size_t(n)]) ConRaise(err::kBadFileNumber);
  return *open[size_t(n)];
}

inline bool Reads(const ConFile& f) { return f.mode != 'O' && f.mode != 'A'; }

}  // namespace confile
