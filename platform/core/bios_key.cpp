// The BIOS codes of typed characters and named keys.
#include "platform/core/bios_key.h"

#include <cctype>
#include <string>

namespace pc {
namespace {

// Scan codes of the US keyboard's character keys, unshifted and shifted.
constexpr std::string_view kRowChars[] = {
    "1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
// Each character must stand at the same row and position as its unshifted partner above, since the
// position gives the scan code.
constexpr std::string_view kRowShifted[] = {
    "!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "|ZXCVBNM<>?"};
// The code of each row's first key; the rest follow one by one, so 's' and 'S' give 0x1E + 1 =
// 0x1F.
constexpr uint8_t kRowStart[] = {0x02, 0x10, 0x1E, 0x2B};

uint8_t ScanForChar(uint8_t ch) {
  for (int r = 0; r < 4; ++r) {
    auto a = kRowChars[r].find(char(ch));
    if (a == std::string_view::npos) a = kRowShifted[r].find(char(ch));
    if (a != std::string_view::npos) return uint8_t(kRowStart[r] + a);
  }
  if (ch == ' ') return 0x39;
  // No key types this character; KeyForChar then returns it with scan code 0.
  return 0;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The number of a function key name: digits only.
bool FNumber(std::string_view s, int& out) {
  // Nine digits at most keep v within an int. On failure out is left as it was.
  if (s.empty() || s.size() > 9) return false;
  int v = 0;
  for (char ch : s) {
    if (!std::isdigit(static_cast<unsigned char>(ch))) return false;
    v = v * 10 + (ch - '0');
  }
  out = v;
  return true;
}

}  // namespace

// The switch must come first: 8, 9, 10 and 13 are also Ctrl+H, I, J and M and would otherwise get
// those letters' scan codes. A line feed becomes Enter with ASCII 13.
BiosKey KeyForChar(uint8_t ch) {
  switch (ch) {
    case 13: case 10: return {13, scan::kEnter};
    case 27: return {27, scan::kEsc};
    case 8: return {8, scan::kBackspace};
    case 9: return {9, scan::kTab};
    default: break;
  }
  // Code 3 maps to 'c', so Ctrl+C gets scan code 0x2E.
  if (ch >= 1 && ch <= 26) return {ch, ScanForChar(uint8_t('a' + ch - 1))};  // Ctrl+letter
  return {ch, ScanForChar(ch)};
}

// Case does not matter. Fixed names are tried first, then function keys, then Alt with one letter
// or digit.
std::optional<BiosKey> KeyForName(std::string_view name) {
  std::string n = Lower(name);
  struct Named { const char* name; BiosKey key; };
  static constexpr Named kNamed[] = {
      {"enter", {13, scan::kEnter}}, {"esc", {27, scan::kEsc}}, {"tab", {9, scan::kTab}},
      {"bksp", {8, scan::kBackspace}}, {"backspace", {8, scan::kBackspace}},
      {"shift+tab", {0, 15}},
      {"up", {0, scan::kUp}}, {"down", {0, scan::kDown}}, {"left", {0, scan::kLeft}},
      {"right", {0, scan::kRight}}, {"home", {0, scan::kHome}}, {"end", {0, scan::kEnd}},
      {"pgup", {0, scan::kPgUp}}, {"pgdn", {0, scan::kPgDn}}, {"ins", {0, scan::kIns}},
      {"del", {0, scan::kDel}}, {"ctrl+left", {0, scan::kCtrlLeft}},
      {"ctrl+right", {0, scan::kCtrlRight}}, {"ctrl+home", {0, scan::kCtrlHome}},
      {"ctrl+end", {0, scan::kCtrlEnd}}, {"ctrl+pgup", {0, scan::kCtrlPgUp}},
      {"ctrl+pgdn", {0, scan::kCtrlPgDn}},
  };
  for (const Named& k : kNamed)
    if (n == k.name) return k.key;

  // F1..F12 with their Shift, Ctrl and Alt forms.
  std::string_view rest = n;
  // F11 and F12 need a base of their own, as their codes do not follow F10's.
  int base = 0x3B, base11 = 0x85;
  if (rest.starts_with("shift+")) { rest.remove_prefix(6); base = 0x54; base11 = 0x87; }
  else if (rest.starts_with("ctrl+")) { rest.remove_prefix(5); base = 0x5E; base11 = 0x89; }
  else if (rest.starts_with("alt+")) { rest.remove_prefix(4); base = 0x68; base11 = 0x8B; }
  // The length test lets "alt+f" through to the letter case below.
  if (rest.size() >= 2 && rest[0] == 'f') {
    int f = 0;
    if (FNumber(rest.substr(1), f)) {
      // "ctrl+f5" gives 0x5E + 5 - 1 = 0x62.
      if (f >= 1 && f <= 10) return BiosKey{0, uint8_t(base + f - 1)};
      if (f == 11 || f == 12) return BiosKey{0, uint8_t(base11 + f - 11)};
    }
    if (rest.size() > 1) return std::nullopt;
  }
  // Alt+letter, Alt+digit.
  if (n.starts_with("alt+") && n.size() == 5) {
    char ch = n[4];
    if (std::isalpha(static_cast<unsigned char>(ch))) return BiosKey{0, ScanForChar(uint8_t(ch))};
    // Alt+1 to Alt+9 give 0x78 to 0x80; 0 comes after 9 on the keyboard and so takes 0x81.
    if (ch >= '1' && ch <= '9') return BiosKey{0, uint8_t(0x78 + ch - '1')};
    if (ch == '0') return BiosKey{0, 0x81};
  }
  return std::nullopt;
}

}  // namespace pc
