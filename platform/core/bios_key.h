// A key as the BIOS reports it, the scan codes of the keys the programs name, and the keys of
// typed characters and of key names.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace pc {

// Extended-key scan codes and a few ASCII keys, as the BIOS reports them.
namespace scan {
constexpr uint8_t kEsc = 1, kBackspace = 14, kTab = 15, kEnter = 28;
constexpr uint8_t kF1 = 59, kF10 = 68, kF11 = 133, kF12 = 134;
constexpr uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79;
constexpr uint8_t kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
constexpr uint8_t kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117, kCtrlPgDn = 118;
constexpr uint8_t kCtrlHome = 119, kCtrlPgUp = 132;
}  // namespace scan

// A key as the BIOS keeps it: ASCII in the low byte, scan code in the high byte.
struct BiosKey {
  uint8_t ascii = 0;
  uint8_t scan = 0;
  uint16_t word() const { return uint16_t(scan << 8 | ascii); }
  bool operator==(const BiosKey&) const = default;
};

// The BIOS key for a typed code page 437 character (US layout scan codes).
BiosKey KeyForChar(uint8_t ch);
// The BIOS key for a key name such as "F1", "Ctrl+Left" or "Alt+X"; nullopt when unknown.
std::optional<BiosKey> KeyForName(std::string_view name);

}  // namespace pc
