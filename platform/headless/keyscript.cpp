// Key script parsing.
#include "platform/headless/keyscript.h"

#include <cctype>
#include <cstdlib>

#include "platform/core/codepage.h"

namespace pc {
namespace {

// Turns script bytes into events one at a time. Add appends to the buffer, and Next parses from
// the read position, moving it only once an event is complete; a nullopt leaves it in place, so
// the caller can add more bytes and ask again. End has to follow the last Add, because a trailing
// CR, an open brace or a cut character is held back until then. ParseKeyScript runs that sequence
// over one string.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Decodes one UTF-8 character to code page 437; an invalid byte stands for itself.
uint8_t NextChar(std::string_view s, size_t& i) {
  uint8_t b = uint8_t(s[i]);
  if (b < 0x80) { ++i; return b; }
  char32_t c = 0;
  size_t len = 0;
  if (DecodeUtf8(s.substr(i), c, len) != Utf8::kDone) { ++i; return b; }
  i += len;
  uint8_t code = UnicodeToCp437(c);
  // A character that code page 437 lacks comes back as 0 and is typed as '?'.
  return code ? code : '?';
}

bool ParseInt(std::string_view s, int& out) {
  // Nine characters at most, sign included, keep v within an int; out is untouched on failure.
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

namespace {

// The event of a {Name}.
ScriptEvent NamedEvent(std::string_view name) {
  std::string lname = Lower(name);
  ScriptEvent e;
  int a = 0, b = 0;
  // A negative wait fails this test and goes on to the key lookup below.
  if (lname.starts_with("wait:") && ParseInt(lname.substr(5), a) && a >= 0) {
    e.kind = ScriptEvent::Kind::Wait;
    e.ms = a;
    return e;
  }
  if (lname == "mouseleft" || lname == "mouseright" || lname == "mouseboth") {
    e.kind = ScriptEvent::Kind::Buttons;
    e.buttons = lname == "mouseleft" ? 1 : lname == "mouseright" ? 2 : 3;
    return e;
  }
  if (lname.starts_with("mouse:")) {
    std::string_view args = std::string_view(lname).substr(6);
    size_t comma = args.find(',');
    // Rows come first: {Mouse:-1,3} gives rows -1 and cols 3. A space beside the comma fails
    // ParseInt.
    if (comma == std::string_view::npos || !ParseInt(args.substr(0, comma), a) ||
        !ParseInt(args.substr(comma + 1), b))
      throw KeyScriptError("key script: unknown key {" + std::string(name) + "}");
    e.kind = ScriptEvent::Kind::Move;
    e.rows = a;
    e.cols = b;
    return e;
  }
  if (auto k = KeyForName(name)) {
    e.key = *k;
    return e;
  }
  throw KeyScriptError("key script: unknown key {" + std::string(name) + "}");
}

// Whether s begins with a whole UTF-8 character (or a byte that stands for itself).
bool WholeChar(std::string_view s) {
  uint8_t b = uint8_t(s[0]);
  // The lead byte gives the length: E2 needs three bytes, so E2 94 alone returns false and Next
  // waits.
  size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
  for (size_t k = 1; k < len && k < s.size(); ++k)
    if ((uint8_t(s[k]) & 0xC0) != 0x80) return true;  // broken off: the lead byte stands alone
  return s.size() >= len;
}

ScriptEvent KeyEvent(BiosKey k) {
  ScriptEvent e;
  e.key = k;
  return e;
}

}  // namespace

void KeyScriptReader::Add(std::string_view bytes) {
  if (at_ >= 4096) {  // what was used goes, so a script read bit by bit stays small
    offset_ += at_;
    buf_.erase(0, at_);
    at_ = 0;
  }
  buf_ += bytes;
}

void KeyScriptReader::Unclosed() const {
  throw KeyScriptError("key script: unclosed '{' at character " + std::to_string(offset_ + at_ + 1));
}

std::optional<ScriptEvent> KeyScriptReader::Next() {
  // The view stays valid because Next never changes buf_.
  const std::string_view s = std::string_view(buf_).substr(at_);
  if (s.empty()) return std::nullopt;
  if (s[0] == '{') {
    if (s.size() < 2) {
      if (end_) Unclosed();
      return std::nullopt;
    }
    if (s[1] == '{') {
      at_ += 2;
      return KeyEvent(KeyForChar('{'));
    }
    // The search spans both braces and kMaxName characters, 66 bytes. With that many there and no
    // '}', the name is too long whatever follows, so Next throws without waiting.
    const size_t close = s.substr(0, kMaxName + 2).find('}');
    if (close == std::string_view::npos) {
      if (s.size() >= kMaxName + 2)
        throw KeyScriptError("key script: unknown key {" + std::string(s.substr(1, kMaxName)) + "...");
      if (end_) Unclosed();
      return std::nullopt;
    }
    ScriptEvent e = NamedEvent(s.substr(1, close - 1));
    at_ += close + 1;
    return e;
  }
  if (s[0] == '\r') {  // CR, LF and CR LF each type one Enter
    // A CR that ends the buffer waits for one more byte; otherwise an LF in the next Add would
    // type a second Enter.
    if (s.size() < 2 && !end_) return std::nullopt;
    at_ += s.size() >= 2 && s[1] == '\n' ? 2 : 1;
    return KeyEvent(KeyForChar(13));
  }
  // After End a cut character goes through, and NextChar takes its lead byte alone.
  if (!end_ && !WholeChar(s)) return std::nullopt;
  size_t i = 0;
  const uint8_t ch = NextChar(s, i);
  at_ += i;
  return KeyEvent(KeyForChar(ch));
}

std::vector<ScriptEvent> ParseKeyScript(std::string_view s) {
  KeyScriptReader reader;
  reader.Add(s);
  reader.End();
  std::vector<ScriptEvent> out;
  while (auto e = reader.Next()) out.push_back(*e);
  return out;
}

bool IsMouseEvent(const ScriptEvent& e) {
  return e.kind == ScriptEvent::Kind::Buttons || e.kind == ScriptEvent::Kind::Move;
}

bool UsesMouse(const std::vector<ScriptEvent>& events) {
  for (const ScriptEvent& e : events)
    if (IsMouseEvent(e)) return true;
  return false;
}

}  // namespace pc
