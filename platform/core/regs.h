// The processor registers as an interrupt service sees them.
#pragma once
#include <cstdint>

namespace pc {

// Masks for bits 0 and 6 of flags, where the x86 processor keeps carry and zero.
constexpr uint16_t kCarryFlag = 0x0001;
constexpr uint16_t kZeroFlag = 0x0040;

// Only the 16-bit words are stored. The byte halves are cut out of them on reading and merged back
// on writing, so a word and its halves cannot disagree.
struct Regs {
  uint16_t flags = 0, ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, bp = 0, ds = 0, es = 0;

  uint8_t al() const { return uint8_t(ax); }
  uint8_t ah() const { return uint8_t(ax >> 8); }
  uint8_t bl() const { return uint8_t(bx); }
  uint8_t bh() const { return uint8_t(bx >> 8); }
  uint8_t cl() const { return uint8_t(cx); }
  uint8_t ch() const { return uint8_t(cx >> 8); }
  uint8_t dl() const { return uint8_t(dx); }
  uint8_t dh() const { return uint8_t(dx >> 8); }
  void set_al(uint8_t v) { ax = uint16_t((ax & 0xFF00) | v); }
  // Keeps the low byte: with ax 1234h, set_ah(0x4C) leaves 4C34h.
  void set_ah(uint8_t v) { ax = uint16_t((ax & 0x00FF) | v << 8); }
  void set_bl(uint8_t v) { bx = uint16_t((bx & 0xFF00) | v); }
  void set_bh(uint8_t v) { bx = uint16_t((bx & 0x00FF) | v << 8); }
  void set_cl(uint8_t v) { cx = uint16_t((cx & 0xFF00) | v); }
  void set_ch(uint8_t v) { cx = uint16_t((cx & 0x00FF) | v << 8); }
  void set_dl(uint8_t v) { dx = uint16_t((dx & 0xFF00) | v); }
  void set_dh(uint8_t v) { dx = uint16_t((dx & 0x00FF) | v << 8); }
  // Changes the carry bit alone, so a zero flag set earlier survives, and set_zero likewise leaves
  // carry as it was.
  void set_carry(bool on) { flags = uint16_t(on ? flags | kCarryFlag : flags & ~kCarryFlag); }
  void set_zero(bool on) { flags = uint16_t(on ? flags | kZeroFlag : flags & ~kZeroFlag); }
  bool carry() const { return flags & kCarryFlag; }
};

}  // namespace pc
