// Key decoder: the escape sequences of xterm, tmux, screen and the Linux console as BIOS keys.
#include "platform/terminal/key_decoder.h"

#include <optional>

#include "platform/core/bios_key.h"
#include "platform/core/codepage.h"

namespace pc::term {
namespace {

constexpr char kEsc = 0x1B;
constexpr size_t kMaxSequence = 64;   // a longer escape sequence is noise and is dropped
constexpr size_t kMaxString = 4096;   // the same for a terminal reply string (OSC)

void Key(std::vector<InputEvent>& out, BiosKey k) {
  InputEvent e;
  e.key = k;
  out.push_back(e);
}

void Mouse(std::vector<InputEvent>& out, MouseReport r) {
  InputEvent e;
  e.kind = InputEvent::Kind::Mouse;
  e.mouse = r;
  out.push_back(e);
}

// Modifier bits of the xterm form "1;m": m - 1 = shift 1, alt 2, ctrl 4, meta 8.
struct Mods {
  bool shift = false, alt = false, ctrl = false;
};

Mods ModsOf(int m) {
  Mods r;
  if (m < 2) return r;
  int bits = m - 1;
  r.shift = bits & 1;
  r.alt = (bits & 2) || (bits & 8);
  r.ctrl = bits & 4;
  return r;
}

// Codes of the enhanced keyboard that the key script names do not cover.
struct Extra {
  const char* name;
  uint8_t scan;
};
constexpr Extra kExtraScans[] = {
    {"ctrl+up", 0x8D},   {"ctrl+down", 0x91}, {"ctrl+ins", 0x92},  {"ctrl+del", 0x93},
    {"alt+up", 0x98},    {"alt+down", 0xA0},  {"alt+left", 0x9B},  {"alt+right", 0x9D},
    {"alt+home", 0x97},  {"alt+end", 0x9F},   {"alt+pgup", 0x99},  {"alt+pgdn", 0xA1},
    {"alt+ins", 0xA2},   {"alt+del", 0xA3},   {"alt+-", 0x82},     {"alt+=", 0x83},
};

std::optional<BiosKey> Named(const std::string& name) {
  if (auto k = KeyForName(name)) return k;
  for (const Extra& e : kExtraScans)
    if (name == e.name) return BiosKey{0, e.scan};
  return std::nullopt;
}

// An extended key ("up", "f5", "pgdn") with modifiers: Alt, then Ctrl, then Shift decide,
// and a combination the BIOS has no code for falls back to the plain key.
std::optional<BiosKey> Extended(const std::string& base, Mods m) {
  if (m.alt)
    if (auto k = Named("alt+" + base)) return k;
  if (m.ctrl)
    if (auto k = Named("ctrl+" + base)) return k;
  if (m.shift)
    if (auto k = Named("shift+" + base)) return k;
  return Named(base);
}

std::optional<BiosKey> AltChar(char ch) {
  if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
  if ((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-' || ch == '=')
    return Named(std::string("alt+") + ch);
  return std::nullopt;
}

// A character key given by its code with modifiers (xterm's modifyOtherKeys, the "CSI u" form).
std::optional<BiosKey> CharWithMods(int code, Mods m) {
  if (code <= 0 || code > 0x7F) return std::nullopt;
  char ch = char(code);
  if (m.alt) return AltChar(ch);
  if (m.ctrl) {
    if (ch >= 'a' && ch <= 'z') return KeyForChar(uint8_t(ch - 'a' + 1));
    if (ch >= 'A' && ch <= 'Z') return KeyForChar(uint8_t(ch - 'A' + 1));
  }
  if (code == 13) return KeyForChar(13);
  if (code == 27) return KeyForChar(27);
  if (code == 127 || code == 8) return KeyForChar(8);
  if (code == 9) return m.shift ? BiosKey{0, scan::kTab} : KeyForChar(9);
  if (code < 0x20) return std::nullopt;
  return KeyForChar(uint8_t(code));
}

const char* TildeKey(int code) {
  switch (code) {
    case 1: case 7: return "home";
    case 2: return "ins";
    case 3: return "del";
    case 4: case 8: return "end";
    case 5: return "pgup";
    case 6: return "pgdn";
    case 11: return "f1";
    case 12: return "f2";
    case 13: return "f3";
    case 14: return "f4";
    case 15: return "f5";
    case 17: return "f6";
    case 18: return "f7";
    case 19: return "f8";
    case 20: return "f9";
    case 21: return "f10";
    case 23: return "f11";
    case 24: return "f12";
    default: return nullptr;
  }
}

// The cursor and editing keys that end in a letter: CSI and SS3 forms alike.
const char* LetterKey(char final) {
  switch (final) {
    case 'A': return "up";
    case 'B': return "down";
    case 'C': return "right";
    case 'D': return "left";
    case 'H': return "home";
    case 'F': return "end";
    case 'P': return "f1";
    case 'Q': return "f2";
    case 'R': return "f3";
    case 'S': return "f4";
    default: return nullptr;
  }
}

MouseReport MouseFrom(int cb, int col1, int row1, bool release) {
  MouseReport r;
  r.col = col1 - 1;
  r.row = row1 - 1;
  r.button = cb & 3;
  if (cb & 64) r.kind = MouseReport::Kind::Wheel;
  else if (release) r.kind = MouseReport::Kind::Release;
  else if (cb & 32) r.kind = MouseReport::Kind::Motion;
  else r.kind = MouseReport::Kind::Press;
  if (r.button == 3) {
    if (r.kind == MouseReport::Kind::Press) r.kind = MouseReport::Kind::Release;  // old form
    r.button = -1;
  }
  return r;
}

bool IsParamByte(char ch) { return ch >= 0x30 && ch <= 0x3F; }
bool IsFinalByte(char ch) { return (ch >= 0x40 && ch <= 0x7E) || ch == '$'; }

std::vector<int> Params(std::string_view p) {
  std::vector<int> out;
  int v = 0;
  bool sub = false;  // after ':' the sub-parameters are ignored
  for (char ch : p) {
    if (ch == ';') {
      out.push_back(v);
      v = 0;
      sub = false;
    } else if (ch == ':') {
      sub = true;
    } else if (ch >= '0' && ch <= '9' && !sub) {
      if (v < 100000) v = v * 10 + (ch - '0');
    }
  }
  out.push_back(v);
  return out;
}

}  // namespace

uint8_t Cp437ForTyped(char32_t c) { return c < 0x80 ? uint8_t(c) : UnicodeToCp437(c); }

void KeyDecoder::AddSequence(std::string sequence, BiosKey key) {
  if (sequence.size() < 2 || sequence[0] != kEsc) return;  // single bytes are decoded as typed
  for (auto& s : sequences_)
    if (s.first == sequence) return;
  sequences_.emplace_back(std::move(sequence), key);
}

void KeyDecoder::Feed(std::string_view bytes, double now_ms, std::vector<InputEvent>& out) {
  if (!pending_.empty() && now_ms - since_ms_ >= esc_delay_ms_) Drain(true, out);
  // The LF of a CR LF that came in two reads: the CR was the Enter already.
  if (bytes.empty()) return;
  if (cr_ended_ && pending_.empty() && bytes[0] == '\n' && now_ms - cr_ms_ < esc_delay_ms_)
    bytes.remove_prefix(1);
  cr_ended_ = false;
  if (pending_.empty()) since_ms_ = now_ms;
  pending_ += bytes;
  Drain(false, out);
  if (cr_ended_) cr_ms_ = now_ms;
  // What still waits began within these bytes once the older ones are all used.
  if (!pending_.empty() && pending_.size() <= bytes.size()) since_ms_ = now_ms;
}

void KeyDecoder::Idle(double now_ms, std::vector<InputEvent>& out) {
  if (!pending_.empty() && now_ms - since_ms_ >= esc_delay_ms_) Drain(true, out);
}

double KeyDecoder::MsUntilDecided(double now_ms) const {
  if (pending_.empty()) return -1;
  double left = since_ms_ + esc_delay_ms_ - now_ms;
  return left > 0 ? left : 0;
}

void KeyDecoder::Drain(bool final, std::vector<InputEvent>& out) {
  size_t at = 0;
  while (at < pending_.size()) {
    if (skip_ != Skip::None) {
      size_t n = SkipRest(std::string_view(pending_).substr(at), final);
      if (n == 0 && skip_ != Skip::None) break;
      at += n;
      continue;
    }
    size_t n = ParseOne(std::string_view(pending_).substr(at), final, out);
    if (n == 0) break;
    cr_ended_ = n == 1 && pending_[at] == '\r';  // an Enter whose LF may come in the next read
    at += n;
  }
  pending_.erase(0, at);
}

// A sequence longer than anything a terminal sends is noise: it is dropped through its final
// byte, whether that came in the same read or comes in a later one.
size_t KeyDecoder::TooLong(std::string_view s, size_t i, bool final, Skip rest) {
  if (i < s.size()) return IsFinalByte(s[i]) ? i + 1 : i;
  if (!final) skip_ = rest;
  return s.size();
}

size_t KeyDecoder::SkipRest(std::string_view s, bool final) {
  if (skip_ == Skip::String) {  // up to BEL or ST
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] == 0x07 || (s[i] == kEsc && i + 1 < s.size() && s[i + 1] == '\\')) {
        skip_ = Skip::None;
        return s[i] == 0x07 ? i + 1 : i + 2;
      }
      if (s[i] == kEsc && i + 1 == s.size() && !final) return i;  // ST may be split
    }
    if (final) skip_ = Skip::None;
    return s.size();
  }
  for (size_t i = 0; i < s.size(); ++i) {
    char ch = s[i];
    if (IsParamByte(ch) && skip_ != Skip::CsiIntermediates) continue;
    if (ch >= 0x20 && ch <= 0x2F && ch != '$' && skip_ != Skip::Ss3Params) {
      skip_ = Skip::CsiIntermediates;
      continue;
    }
    skip_ = Skip::None;
    return IsFinalByte(ch) ? i + 1 : i;
  }
  if (final) skip_ = Skip::None;
  return s.size();
}

size_t KeyDecoder::ParseOne(std::string_view s, bool final, std::vector<InputEvent>& out) {
  if (s[0] != kEsc) return ParsePlain(s, final, out);
  for (const auto& [seq, key] : sequences_) {
    if (s.starts_with(seq)) {
      Key(out, key);
      return seq.size();
    }
    if (!final && s.size() < seq.size() && std::string_view(seq).starts_with(s)) return 0;
  }
  return ParseEscape(s, final, out);
}

size_t KeyDecoder::ParsePlain(std::string_view s, bool final, std::vector<InputEvent>& out) const {
  uint8_t b = uint8_t(s[0]);
  if (b == '\r') {  // CR LF from one Enter is one key
    Key(out, KeyForChar(13));
    return s.size() >= 2 && s[1] == '\n' ? 2 : 1;
  }
  if (b == 0x7F) {
    Key(out, KeyForChar(8));
    return 1;
  }
  if (b == 0) {
    Key(out, BiosKey{0, 3});  // Ctrl+Space sends NUL, as Ctrl+2 on the PC
    return 1;
  }
  if (b < 0x80) {
    Key(out, KeyForChar(b));
    return 1;
  }
  if (!utf8_) {  // a single-byte locale: Latin-1 is the closest guess
    if (uint8_t code = Cp437ForTyped(b)) Key(out, BiosKey{code, 0});
    return 1;
  }
  char32_t c = 0;
  size_t len = 0;
  switch (DecodeUtf8(s, c, len)) {
    case Utf8::kShort: return final ? s.size() : 0;
    case Utf8::kBad: return len;  // a stray byte, or the bytes before the one that breaks it
    case Utf8::kDone: break;
  }
  if (uint8_t code = Cp437ForTyped(c)) Key(out, BiosKey{code, 0});
  return len;
}

size_t KeyDecoder::ParseEscape(std::string_view s, bool final, std::vector<InputEvent>& out) {
  if (s.size() == 1) {
    if (!final) return 0;
    Key(out, KeyForChar(27));
    return 1;
  }
  char c = s[1];
  if (c == '[') return ParseCsi(s, final, out);
  if (c == 'O') return ParseSs3(s, final, out);
  if (c == ']') {  // an operating system command: a terminal reply, dropped up to BEL or ST
    for (size_t i = 2; i < s.size(); ++i) {
      if (s[i] == 0x07) return i + 1;
      if (s[i] == kEsc && i + 1 < s.size() && s[i + 1] == '\\') return i + 2;
    }
    if (final) return s.size();
    if (s.size() <= kMaxString) return 0;
    skip_ = Skip::String;  // too long to keep: the rest goes as it comes
    return s.back() == kEsc ? s.size() - 1 : s.size();
  }
  uint8_t u = uint8_t(c);
  if (u < 0x20 || u == 0x7F) {  // Esc, then a control key of its own
    Key(out, KeyForChar(27));
    return 1;
  }
  if (u >= 0x80) return 1;  // Alt with a non-ASCII character: the character alone
  if (auto k = AltChar(c)) Key(out, *k);
  return 2;
}

size_t KeyDecoder::ParseCsi(std::string_view s, bool final, std::vector<InputEvent>& out) {
  if (s.size() < 3) return final ? s.size() : 0;
  if (s[2] == '[') {  // the Linux console's F1-F5: ESC [ [ A .. E
    if (s.size() < 4) return final ? s.size() : 0;
    char f = s[3];
    if (f >= 'A' && f <= 'E') Key(out, *Named("f" + std::to_string(f - 'A' + 1)));
    return 4;
  }
  if (s[2] == 'M') {  // an old-form mouse report: three bytes follow
    if (s.size() < 6) return final ? s.size() : 0;
    int cb = uint8_t(s[3]) - 32, x = uint8_t(s[4]) - 32, y = uint8_t(s[5]) - 32;
    if (x >= 1 && y >= 1) Mouse(out, MouseFrom(cb, x, y, false));
    return 6;
  }
  size_t i = 2;
  char marker = 0;
  if (s[i] == '<' || s[i] == '=' || s[i] == '>' || s[i] == '?') marker = s[i++];
  size_t params_at = i;
  while (i < s.size() && IsParamByte(s[i])) ++i;
  std::string_view raw = s.substr(params_at, i - params_at);
  bool intermediate = false;
  while (i < s.size() && s[i] >= 0x20 && s[i] <= 0x2F && s[i] != '$') {
    intermediate = true;
    ++i;
  }
  if (i > kMaxSequence) return TooLong(s, i, final, intermediate ? Skip::CsiIntermediates : Skip::CsiParams);
  if (i >= s.size()) return final ? s.size() : 0;
  if (!IsFinalByte(s[i])) return i;  // broken off: drop what came, decode the rest anew
  char f = s[i];
  size_t used = i + 1;
  if (intermediate) return used;
  std::vector<int> p = Params(raw);
  if (marker == '<') {
    if ((f == 'M' || f == 'm') && p.size() >= 3 && p[1] >= 1 && p[2] >= 1)
      Mouse(out, MouseFrom(p[0], p[1], p[2], f == 'm'));
    return used;
  }
  if (marker) return used;  // device attributes, mode reports and other replies
  if (!raw.empty() && p.size() == 3 && f == 'M') {  // the decimal mouse form (mode 1015)
    if (p[1] >= 1 && p[2] >= 1) Mouse(out, MouseFrom(p[0] - 32, p[1], p[2], false));
    return used;
  }
  int mod = p.size() >= 2 ? p[1] : 1;
  if (f == '~') {
    if (p[0] == 27 && p.size() >= 3) {
      if (auto k = CharWithMods(p[2], ModsOf(mod))) Key(out, *k);
    } else if (const char* name = TildeKey(p[0])) {
      if (auto k = Extended(name, ModsOf(mod))) Key(out, *k);
    }
    return used;
  }
  if (f == 'u') {
    if (auto k = CharWithMods(p[0], ModsOf(mod))) Key(out, *k);
    return used;
  }
  if (f == 'Z') {
    Key(out, BiosKey{0, scan::kTab});
    return used;
  }
  if (f >= 'a' && f <= 'd') {  // rxvt's Shift+arrows
    Key(out, *Named(LetterKey(char(f - 'a' + 'A'))));
    return used;
  }
  if (const char* name = LetterKey(f)) {
    bool fkey = f >= 'P' && f <= 'S';
    // A reply to a cursor position request looks like Ctrl+F3; only "1;m" is a key.
    if (fkey && (p.size() < 2 || p[0] != 1)) return used;
    if (!fkey && p.size() == 1 && p[0] > 1) mod = p[0];  // the old "ESC [ 5 D" form
    if (auto k = Extended(name, ModsOf(mod))) Key(out, *k);
  }
  return used;  // anything else is not a key
}

size_t KeyDecoder::ParseSs3(std::string_view s, bool final, std::vector<InputEvent>& out) {
  if (s.size() < 3) {
    if (!final) return 0;
    Key(out, *AltChar('O'));
    return 2;
  }
  size_t i = 2;
  while (i < s.size() && IsParamByte(s[i])) ++i;
  if (i > kMaxSequence) return TooLong(s, i, final, Skip::Ss3Params);
  if (i >= s.size()) return final ? s.size() : 0;
  char f = s[i];
  if (!IsFinalByte(f)) return i;
  std::vector<int> p = Params(s.substr(2, i - 2));
  int mod = p.size() >= 2 ? p[1] : p[0];
  size_t used = i + 1;
  if (const char* name = LetterKey(f)) {
    if (auto k = Extended(name, ModsOf(mod))) Key(out, *k);
  } else if (f >= 'a' && f <= 'd') {  // rxvt's Ctrl+arrows
    Mods ctrl;
    ctrl.ctrl = true;
    if (auto k = Extended(LetterKey(char(f - 'a' + 'A')), ctrl)) Key(out, *k);
  } else if (f == 'M') {
    Key(out, KeyForChar(13));  // keypad Enter
  } else if (f >= 'j' && f <= 'y') {  // the keypad in application mode
    static constexpr char kKeypad[] = "*+,-./0123456789";
    Key(out, KeyForChar(uint8_t(kKeypad[f - 'j'])));
  } else if (f == 'X') {
    Key(out, KeyForChar('='));
  }
  return used;
}

}  // namespace pc::term
