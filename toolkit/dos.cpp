// DOS search, drive, directory and disk services and the printer status, through ConInterrupt.
#include "toolkit/dos.h"

#include "console/files.h"
#include "console/machine_access.h"

namespace {

constexpr int kDos = 0x21;

int DosResult(Console& c) {
  return (ConRegGet(c, reg::kFlags) & pc::kCarryFlag) ? ConRegGet(c, reg::kAX) : 0;
}

// Copies the current DTA into dta, as many bytes as dta is long.
void CopyDta(Console& c, std::string& dta) {
  ConRegSet(c, reg::kAX, 0x2F00);
  ConInterrupt(c, kDos);
  const uint16_t saved = c.def_seg;
  ConDefSeg(c, ConRegGet(c, reg::kES));
  dta = ConPeekText(c, ConRegGet(c, reg::kBX), int(dta.size()));
  ConDefSeg(c, saved);
}

int64_t DiskFigure(Console& c, int drive, bool free) {
  ConRegSet(c, reg::kAX, 0x3600);
  ConRegSet(c, reg::kDX, drive & 0xFF);
  ConInterrupt(c, kDos);
  int64_t per_cluster = ConRegGet(c, reg::kAX);
  int64_t sector = ConRegGet(c, reg::kCX);
  int64_t clusters = ConRegGet(c, free ? reg::kBX : reg::kDX);
  return per_cluster * clusters * sector;
}

}  // namespace

void FindFirst(Console& c, const std::string& spec, int mask, std::string& dta, int& result) {
  ConAddress a = ConTextAddress(c, spec);
  ConRegSet(c, reg::kAX, 0x4E00);
  ConRegSet(c, reg::kCX, mask & 0xFFFF);
  ConRegSet(c, reg::kDS, a.segment);
  ConRegSet(c, reg::kDX, a.offset);
  ConInterrupt(c, kDos);
  result = DosResult(c);
  CopyDta(c, dta);
}

void FindNext(Console& c, std::string& dta, int& result) {
  ConRegSet(c, reg::kAX, 0x4F00);
  ConInterrupt(c, kDos);
  result = DosResult(c);
  CopyDta(c, dta);
}

void GetCurrentDir(Console& c, std::string& buffer) {
  // The buffer grows to hold the whole path first, so DOS writes only into the text's own bytes.
  const size_t need = ConCurDir(c, "").size() - 3 + 1;  // without "C:\\", with the NUL
  if (buffer.size() < need) buffer.resize(need, '\0');
  ConAddress a = ConTextAddress(c, buffer);
  ConRegSet(c, reg::kAX, 0x4700);
  ConRegSet(c, reg::kDX, 0);
  ConRegSet(c, reg::kDS, a.segment);
  ConRegSet(c, reg::kSI, a.offset);
  ConInterrupt(c, kDos);
  // DOS writes the whole path, however long; read it back up to its NUL.
  const uint16_t saved = c.def_seg;
  ConDefSeg(c, a.segment);
  std::string path;
  for (long o = a.offset; o < 0x10000; ++o) {
    int b = ConPeek(c, o);
    if (b == 0) break;
    path += char(b);
  }
  ConDefSeg(c, saved);
  path += '\0';
  if (buffer.size() < path.size()) buffer.resize(path.size(), '\0');
  buffer.replace(0, path.size(), path);
}

int GetDrive(Console& c) {
  ConRegSet(c, reg::kAX, 0x1900);
  ConInterrupt(c, kDos);
  return ConRegGet(c, reg::kAX) & 0xFF;
}

int64_t DiskTotalBytes(Console& c, int drive) { return DiskFigure(c, drive, false); }
int64_t DiskFreeBytes(Console& c, int drive) { return DiskFigure(c, drive, true); }

int PrinterReady(Console& c, int printer) {
  ConRegSet(c, reg::kAX, 0x0200);
  ConRegSet(c, reg::kDX, printer & 2);
  ConInterrupt(c, 0x17);
  return (ConRegGet(c, reg::kAX) >> 8) == 0x90 ? -1 : 0;
}
