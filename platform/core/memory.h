// The substitute PC's 1 MiB real-mode address space and its memory map.
#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

namespace pc {

// Fixed segments of the memory map.
namespace seg {
constexpr uint16_t kVectors = 0x0000;   // interrupt vectors; 0000:0417 is the keyboard flag byte
constexpr uint16_t kBiosData = 0x0040;  // BIOS data area
constexpr uint16_t kPsp = 0x0800;       // program segment prefix (command tail at 80h)
constexpr uint16_t kData = 0x1000;      // the program's data segment, default for ConDefSeg
constexpr uint16_t kConsoleDta = 0x1F00;  // the console layer's own disk transfer area
constexpr uint16_t kStrings = 0x2000;   // string space for ConTextAddress (64 KiB)
constexpr uint16_t kSpooler = 0x3000;   // the PRINT spooler's queue memory
constexpr uint16_t kMonoText = 0xB000;  // text buffer in video mode 7
constexpr uint16_t kColorText = 0xB800; // text buffer in every other mode
constexpr uint16_t kConsoleTransfer = 0xD000;  // the console layer's file transfer buffer (64 KiB)
}  // namespace seg

// Offsets in the BIOS data area and in segment 0.
namespace bda {
constexpr uint16_t kKeyboardFlags = 0x0417;  // in segment 0
constexpr uint16_t kMemorySize = 0x0013;  // conventional memory in KiB (INT 12h)
constexpr uint16_t kVideoMode = 0x0049;
constexpr uint16_t kColumns = 0x004A;
constexpr uint16_t kCursorPos = 0x0050;   // page 0: column byte, row byte
constexpr uint16_t kCursorShape = 0x0060; // stop line byte, start line byte
constexpr uint16_t kCrtPort = 0x0063;     // the CRT controller's I/O port
constexpr uint16_t kTicks = 0x006C;
constexpr uint16_t kLastRow = 0x0084;     // rows on screen minus one
}  // namespace bda

constexpr uint32_t kMemorySize = 1u << 20;
// The video memory window that holds both text buffers (B000h and B800h).
constexpr uint32_t kVideoStart = 0xB0000, kVideoBytes = 0x10000;
constexpr int kRows = 25;
constexpr int kCols = 80;
constexpr int kTextBytes = kRows * kCols * 2;

inline uint32_t Linear(uint16_t segment, uint16_t offset) {
  return ((uint32_t{segment} << 4) + offset) & (kMemorySize - 1);
}

// Allocates on page boundaries. Memory lies there so that the host copies into it (a DOS read
// lands in the transfer buffer) at full speed: a destination off a cache line's start makes
// the kernel's copy several times slower.
template <typename T>
struct PageAlignedAllocator {
  using value_type = T;
  static constexpr std::align_val_t kAlignment{4096};
  PageAlignedAllocator() = default;
  template <typename U>
  PageAlignedAllocator(const PageAlignedAllocator<U>&) {}
  T* allocate(size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), kAlignment)); }
  void deallocate(T* p, size_t) { ::operator delete(p, kAlignment); }
  template <typename U>
  bool operator==(const PageAlignedAllocator<U>&) const { return true; }
};

class Memory {
 public:
  Memory() : bytes_(kMemorySize, 0) {}

  uint8_t Byte(uint16_t segment, uint16_t offset) const { return bytes_[Linear(segment, offset)]; }
  void SetByte(uint16_t segment, uint16_t offset, uint8_t v) {
    const uint32_t at = Linear(segment, offset);
    CountWrite(at, 1);
    bytes_[at] = v;
  }
  // Words and dwords are little-endian; each byte's offset wraps within the segment.
  uint16_t Word(uint16_t segment, uint16_t offset) const {
    return uint16_t(Byte(segment, offset) | Byte(segment, uint16_t(offset + 1)) << 8);
  }
  void SetWord(uint16_t segment, uint16_t offset, uint16_t v) {
    SetByte(segment, offset, uint8_t(v));
    SetByte(segment, uint16_t(offset + 1), uint8_t(v >> 8));
  }
  uint32_t Dword(uint16_t segment, uint16_t offset) const {
    return Word(segment, offset) | uint32_t{Word(segment, uint16_t(offset + 2))} << 16;
  }
  void SetDword(uint16_t segment, uint16_t offset, uint32_t v) {
    SetWord(segment, offset, uint16_t(v));
    SetWord(segment, uint16_t(offset + 2), uint16_t(v >> 16));
  }
  std::string Bytes(uint16_t segment, uint16_t offset, size_t count) const;
  // The count bytes at segment:offset where they lie in one piece (no wrap of the offset, no
  // end of memory); nullptr otherwise.
  const char* Piece(uint16_t segment, uint16_t offset, size_t count) const;
  char* Piece(uint16_t segment, uint16_t offset, size_t count);
  void SetBytes(uint16_t segment, uint16_t offset, const std::string& bytes);
  // The ASCIIZ text at segment:offset, without its NUL: it ends at the NUL, after limit bytes
  // or at the end of the segment, whichever comes first.
  std::string Asciiz(uint16_t segment, uint16_t offset, size_t limit = 0x10000) const;

  // Direct access to a linear range (the text buffer lies wholly inside memory). A pointer for
  // writing into video memory counts as a change there: it is taken anew for each change.
  uint8_t* At(uint32_t linear) {
    CountWrite(linear, 1);
    return bytes_.data() + linear;
  }
  const uint8_t* At(uint32_t linear) const { return bytes_.data() + linear; }

  // How many writes (or pointers for writing) have reached the video memory window: while it
  // stays the same the screen has not changed, and a presenter need not look at it.
  uint64_t video_writes() const { return video_writes_; }

 private:
  void CountWrite(uint32_t linear, size_t count) {
    if (linear < kVideoStart + kVideoBytes && linear + count > kVideoStart) ++video_writes_;
  }

  std::vector<uint8_t, PageAlignedAllocator<uint8_t>> bytes_;
  uint64_t video_writes_ = 0;
};

}  // namespace pc
