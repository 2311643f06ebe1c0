// INT 21h: the DOS services the programs call, on the DOS view of the host file system; the
// searches it keeps and the disk geometry it reports.
#include "platform/dos/dos.h"

#include <algorithm>

namespace pc {

DiskGeometry DiskGeometryOf(const DiskSpace& d) {
  uint64_t sector = 512, per_cluster = 1;
  while (d.total / (sector * per_cluster) > 0xFFFF) {
    if (per_cluster < 0x8000) per_cluster *= 2;
    else if (sector < 0x8000) sector *= 2;
    else break;
  }
  const uint64_t cluster = sector * per_cluster;
  return {uint16_t(per_cluster), uint16_t(sector), uint16_t(std::min<uint64_t>(d.free / cluster, 0xFFFF)),
          uint16_t(std::min<uint64_t>(d.total / cluster, 0xFFFF))};
}


uint32_t DosSearches::Keep(std::vector<DosEntry> entries) {
  constexpr size_t kKept = 64;  // searches a program abandons are dropped, oldest first
  while (searches_.size() >= kKept) searches_.erase(searches_.begin());
  uint32_t id = next_search_++;
  if (next_search_ == 0) next_search_ = 1;
  searches_[id] = std::move(entries);
  return id;
}

const DosEntry* DosSearches::Entry(uint32_t id, size_t index) {
  auto it = searches_.find(id);
  if (it == searches_.end()) return nullptr;
  if (index >= it->second.size()) {
    searches_.erase(it);
    return nullptr;
  }
  return &it->second[index];
}
namespace {

// The disk transfer area of find first and find next, 43 bytes.
namespace dta {
constexpr uint16_t kDrive = 0;       // reserved area: drive number (3 = C:)
constexpr uint16_t kTemplate = 1;    // the search's 11-character template
constexpr uint16_t kSearchAttr = 12; // the search's attribute mask
constexpr uint16_t kIndex = 13;      // dword: the next entry of the search
constexpr uint16_t kSearchId = 17;   // dword: the search the entries are kept under
constexpr uint16_t kAttr = 21;
constexpr uint16_t kTime = 22;
constexpr uint16_t kDate = 24;
constexpr uint16_t kSize = 26;
constexpr uint16_t kName = 30;       // ASCIIZ, 13 bytes
}  // namespace dta

// Writes text and its NUL, stopping at the end of the segment.
void WriteAsciiz(Memory& m, uint16_t segment, uint16_t offset, const std::string& text) {
  uint32_t o = offset;
  for (char ch : text) {
    if (o >= 0xFFFF) break;
    m.SetByte(segment, uint16_t(o++), uint8_t(ch));
  }
  m.SetByte(segment, uint16_t(o), 0);
}

void Fail(Regs& r, int error) {
  r.ax = uint16_t(error);
  r.set_carry(true);
}

void Succeed(Regs& r, uint16_t ax) {
  r.ax = ax;
  r.set_carry(false);
}

bool DriveIsC(uint8_t dl) { return dl == 0 || dl == 3; }  // 0 the default drive, 3 = C:

void FillEntry(Memory& m, uint16_t s, uint16_t o, const DosEntry& e) {
  m.SetByte(s, uint16_t(o + dta::kAttr), e.attr);
  m.SetWord(s, uint16_t(o + dta::kTime), e.stamp.time);
  m.SetWord(s, uint16_t(o + dta::kDate), e.stamp.date);
  m.SetDword(s, uint16_t(o + dta::kSize), e.size);
  std::string name = e.name.substr(0, 12);
  name.resize(13, '\0');
  m.SetBytes(s, uint16_t(o + dta::kName), name);
}

}  // namespace

// AH=40h apart from the rest: the most frequent call, kept small.
void Dos::Int21Write(Memory& m, Regs& r) {
  const char* from = m.Piece(r.ds, r.dx, r.cx);
  std::string wrapped;
  if (!from) {
    wrapped = m.Bytes(r.ds, r.dx, r.cx);
    from = wrapped.data();
  }
  size_t put = 0;
  if (int e = fs_.Write(r.bx, from, r.cx, put)) Fail(r, e);
  else Succeed(r, uint16_t(put));
}

void Dos::Int21(Memory& m, Regs& r) {
  switch (r.ah()) {
    case 0x19:  // current drive: C:
      r.set_al(2);
      break;
    case 0x1A:  // set the DTA
      dta_seg_ = r.ds;
      dta_off_ = r.dx;
      break;
    case 0x2F:  // get the DTA
      r.es = dta_seg_;
      r.bx = dta_off_;
      break;
    case 0x30:  // version: 5.0 on every machine but a test's
      r.ax = version_;
      r.bx = 0;
      r.cx = 0;
      break;
    case 0x36: {  // disk free space
      std::optional<DiskSpace> d = !DriveIsC(r.dl()) ? std::nullopt : disk_ ? disk_ : fs_.Disk();
      if (!d) {
        r.ax = 0xFFFF;
        break;
      }
      const DiskGeometry g = DiskGeometryOf(*d);
      r.ax = g.sectors_per_cluster;
      r.bx = g.free_clusters;
      r.cx = g.bytes_per_sector;
      r.dx = g.total_clusters;
      break;
    }
    case 0x3B:  // change directory
      if (int e = fs_.ChangeDir(m.Asciiz(r.ds, r.dx))) Fail(r, e);
      else r.set_carry(false);
      break;
    case 0x3C: {  // create a file
      uint16_t h = 0;
      if (int e = fs_.Create(m.Asciiz(r.ds, r.dx), h)) Fail(r, e);
      else Succeed(r, h);
      break;
    }
    case 0x3D: {  // open a file
      uint16_t h = 0;
      if (int e = fs_.Open(m.Asciiz(r.ds, r.dx), r.al() & 0x03, h)) Fail(r, e);
      else Succeed(r, h);
      break;
    }
    case 0x3E:  // close a handle
      if (int e = fs_.Close(r.bx)) Fail(r, e);
      else r.set_carry(false);
      break;
    case 0x3F: {  // read, straight into memory when the area lies in one piece
      size_t got = 0;
      if (char* into = m.Piece(r.ds, r.dx, r.cx)) {
        if (int e = fs_.Read(r.bx, into, r.cx, got)) {
          Fail(r, e);
          break;
        }
      } else {
        std::string buf(r.cx, '\0');
        if (int e = fs_.Read(r.bx, buf.data(), buf.size(), got)) {
          Fail(r, e);
          break;
        }
        buf.resize(got);
        m.SetBytes(r.ds, r.dx, buf);
      }
      r.ax = uint16_t(got);
      r.set_carry(false);
      break;
    }
    case 0x40:  // write
      Int21Write(m, r);
      break;
    case 0x42: {  // move the file pointer
      int64_t offset = int32_t(uint32_t(r.cx) << 16 | r.dx);
      int64_t pos = 0;
      if (int e = fs_.Seek(r.bx, offset, r.al(), pos)) {
        Fail(r, e);
        break;
      }
      r.ax = uint16_t(pos);
      r.dx = uint16_t(uint64_t(pos) >> 16);
      r.set_carry(false);
      break;
    }
    case 0x47:  // current directory, without drive and leading backslash
      if (!DriveIsC(r.dl())) {
        Fail(r, doserr::kInvalidDrive);
        break;
      }
      WriteAsciiz(m, r.ds, r.si, fs_.CurrentDir());
      r.ax = 0x0100;
      r.set_carry(false);
      break;
    case 0x4E: {  // find first
      std::string spec = m.Asciiz(r.ds, r.dx);
      std::vector<DosEntry> found;
      if (int e = fs_.Find(spec, uint8_t(r.cx), found)) {
        Fail(r, e);
        break;
      }
      const DosEntry first = found.front();
      size_t sep = spec.find_last_of("\\/:");
      std::string leaf = sep == std::string::npos ? spec : spec.substr(sep + 1);
      m.SetByte(dta_seg_, uint16_t(dta_off_ + dta::kDrive), 3);
      m.SetBytes(dta_seg_, uint16_t(dta_off_ + dta::kTemplate), DosTemplate(leaf));
      m.SetByte(dta_seg_, uint16_t(dta_off_ + dta::kSearchAttr), uint8_t(r.cx));
      m.SetDword(dta_seg_, uint16_t(dta_off_ + dta::kIndex), 1);
      m.SetDword(dta_seg_, uint16_t(dta_off_ + dta::kSearchId), searches_.Keep(std::move(found)));
      FillEntry(m, dta_seg_, dta_off_, first);
      r.ax = 0;
      r.set_carry(false);
      break;
    }
    case 0x4F: {  // find next
      uint32_t index = m.Dword(dta_seg_, uint16_t(dta_off_ + dta::kIndex));
      uint32_t id = m.Dword(dta_seg_, uint16_t(dta_off_ + dta::kSearchId));
      const DosEntry* e = searches_.Entry(id, index);
      if (!e) {
        Fail(r, doserr::kNoMoreFiles);
        break;
      }
      FillEntry(m, dta_seg_, dta_off_, *e);
      m.SetDword(dta_seg_, uint16_t(dta_off_ + dta::kIndex), index + 1);
      r.ax = 0;
      r.set_carry(false);
      break;
    }
    default:
      break;  // a function nobody asks for returns with the registers unchanged
  }
}

}  // namespace pc
