// Key script parsing and the BIOS codes of typed characters and named keys.
#include "platform/keyscript.h"

#include <cctype>
#include <cstdlib>

#include "platform/codepage.h"

namespace pc {
namespace {

// Scan codes of the US keyboard's character keys, unshifted and shifted.
constexpr std::string_view kRowChars[] = {
    "1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
constexpr std::string_view kRowShifted[] = {
    "!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "|ZXCVBNM<>?"};
constexpr uint8_t kRowStart[] = {0x02, 0x10, 0x1E, 0x2B};

uint8_t ScanForChar(uint8_t ch) {
  for (int r = 0; r < 4; ++r) {
    auto a = kRowChars[r].find(char(ch));
    if (a == std::string_view::npos) a = kRowShifted[r].find(char(ch));
    if (a != std::string_view::npos) return uint8_t(kRowStart[r] + a);
  }
  if (ch == ' ') return 0x39;
  return 0;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Decodes one UTF-8 character to code page 437; an invalid byte stands for itself.
uint8_t NextChar(std::string_view s, size_t& i) {
  uint8_t b = uint8_t(s[i]);
  if (b < 0x80) { ++i; return b; }
  int len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
  if (len == 1 || i + len > s.size()) { ++i; return b; }
  char32_t c = b & (0x7F >> len);
  for (int k = 1; k < len; ++k) {
    uint8_t cont = uint8_t(s[i + k]);
    if ((cont & 0xC0) != 0x80) { ++i; return b; }
    c = c << 6 | (cont & 0x3F);
  }
  i += len;
  for (int code = 128; code < 256; ++code)
    if (Cp437ToUnicode(uint8_t(code)) == c) return uint8_t(code);
  for (int code = 1; code < 32; ++code)
    if (Cp437ToUnicode(uint8_t(code)) == c) return uint8_t(code);
  return '?';
}

bool ParseInt(std::string_view s, int& out) {
  if (s.empty() || s.size() > 9) return false;
  size_t i = 0;
  bool neg = false;
  if (s[0] == '-' || s[0] == '+') { neg = s[0] == '-'; i = 1; }
  if (i == s.size()) return false;
  int v = 0;
  for (; i < s.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    v = v * 10 + (s[i] - '0');
  }
  out = neg ? -v : v;
  return true;
}

}  // namespace

BiosKey KeyForChar(uint8_t ch) {
  switch (ch) {
    case 13: case 10: return {13, scan::kEnter};
    case 27: return {27, scan::kEsc};
    case 8: return {8, scan::kBackspace};
    case 9: return {9, scan::kTab};
    default: break;
  }
  if (ch >= 1 && ch <= 26) return {ch, ScanForChar(uint8_t('a' + ch - 1))};  // Ctrl+letter
  return {ch, ScanForChar(ch)};
}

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
  int base = 0x3B, base11 = 0x85;
  if (rest.starts_with("shift+")) { rest.remove_prefix(6); base = 0x54; base11 = 0x87; }
  else if (rest.starts_with("ctrl+")) { rest.remove_prefix(5); base = 0x5E; base11 = 0x89; }
  else if (rest.starts_with("alt+")) { rest.remove_prefix(4); base = 0x68; base11 = 0x8B; }
  if (rest.size() >= 2 && rest[0] == 'f') {
    int f = 0;
    if (ParseInt(rest.substr(1), f) && rest[1] != '+' && rest[1] != '-') {
      if (f >= 1 && f <= 10) return BiosKey{0, uint8_t(base + f - 1)};
      if (f == 11 || f == 12) return BiosKey{0, uint8_t(base11 + f - 11)};
    }
    if (rest.size() > 1) return std::nullopt;
  }
  // Alt+letter, Alt+digit.
  if (n.starts_with("alt+") && n.size() == 5) {
    char ch = n[4];
    if (std::isalpha(static_cast<unsigned char>(ch))) return BiosKey{0, ScanForChar(uint8_t(ch))};
    if (ch >= '1' && ch <= '9') return BiosKey{0, uint8_t(0x78 + ch - '1')};
    if (ch == '0') return BiosKey{0, 0x81};
  }
  return std::nullopt;
}

std::vector<ScriptEvent> ParseKeyScript(std::string_view s) {
  std::vector<ScriptEvent> out;
  auto key = [&](BiosKey k) {
    ScriptEvent e;
    e.key = k;
    out.push_back(e);
  };
  size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (c == '{') {
      if (i + 1 < s.size() && s[i + 1] == '{') {
        key(KeyForChar('{'));
        i += 2;
        continue;
      }
      size_t close = s.find('}', i);
      if (close == std::string_view::npos)
        throw KeyScriptError("key script: unclosed '{' at character " + std::to_string(i + 1));
      std::string_view name = s.substr(i + 1, close - i - 1);
      std::string lname = Lower(name);
      ScriptEvent e;
      int a = 0, b = 0;
      if (lname.starts_with("wait:") && ParseInt(lname.substr(5), a) && a >= 0) {
        e.kind = ScriptEvent::Kind::Wait;
        e.ms = a;
        out.push_back(e);
      } else if (lname == "mouseleft" || lname == "mouseright" || lname == "mouseboth") {
        e.kind = ScriptEvent::Kind::Buttons;
        e.buttons = lname == "mouseleft" ? 1 : lname == "mouseright" ? 2 : 3;
        out.push_back(e);
      } else if (lname.starts_with("mouse:")) {
        std::string_view args = std::string_view(lname).substr(6);
        size_t comma = args.find(',');
        if (comma == std::string_view::npos || !ParseInt(args.substr(0, comma), a) ||
            !ParseInt(args.substr(comma + 1), b))
          throw KeyScriptError("key script: unknown key {" + std::string(name) + "}");
        e.kind = ScriptEvent::Kind::Move;
        e.rows = a;
        e.cols = b;
        out.push_back(e);
      } else if (auto k = KeyForName(name)) {
        key(*k);
      } else {
        throw KeyScriptError("key script: unknown key {" + std::string(name) + "}");
      }
      i = close + 1;
      continue;
    }
    if (c == '\r') {  // CR, LF and CR LF each type one Enter
      key(KeyForChar(13));
      i += (i + 1 < s.size() && s[i + 1] == '\n') ? 2 : 1;
      continue;
    }
    key(KeyForChar(NextChar(s, i)));
  }
  return out;
}

bool UsesMouse(const std::vector<ScriptEvent>& events) {
  for (const ScriptEvent& e : events)
    if (e.kind == ScriptEvent::Kind::Buttons || e.kind == ScriptEvent::Kind::Move) return true;
  return false;
}

}  // namespace pc
