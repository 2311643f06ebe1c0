// Directories: the search for names (find first, find next), the current directory and the
// change of directory.
#include "console/files.h"

#include <cctype>
#include <string>

#include "console/machine_access.h"
#include "console/open_file.h"
#include "console/seam.h"
#include "platform/dos/dos_codes.h"

using namespace confile;

namespace {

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
