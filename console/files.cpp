// Numbered files: open and close, the writes gathered for DOS, and the file and printer
// channels.
#include "console/files.h"

#include <cctype>
#include <memory>
#include <utility>

#include "console/machine_access.h"
#include "console/open_file.h"
#include "console/seam.h"
#include "platform/core/clock.h"
#include "platform/dos/dos_codes.h"
#include "platform/dos/dos_rules.h"
#include "platform/print/printer.h"

using namespace confile;

namespace {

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

// Writes gather up to this many bytes, or for about this long, before they go to DOS in one call.
constexpr size_t kGatherBytes = 16 * 1024;
constexpr int64_t kGatherNs = 50'000'000;

}  // namespace

ConsoleFiles::ConsoleFiles() = default;
ConsoleFiles::~ConsoleFiles() = default;

ConsoleFiles& MakeConFiles(Console& c) {
  c.files = std::make_unique<ConsoleFiles>();
  return *c.files;
}

int confile::RunTimeError(int dos_error) {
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
