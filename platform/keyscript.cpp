// Key script parsing.
#include "platform/keyscript.h"

#include <cctype>
#include <cstdlib>

#include "platform/codepage.h"

namespace pc {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Decodes one UTF-8 character to code page 437; an invalid byte stands for itself.
uint8_t NextChar(std::string_view s, size_t& i) {
  uint8_t b = uint8_t(s[i]);
  // ASCII bytes have the same codes in code page 437, so they need no decoding.
  if (b < 0x80) { ++i; return b; }
  char32_t c = 0;
  size_t len = 0;
  if (DecodeUtf8(s.substr(i), c, len) != Utf8::kDone) { ++i; return b; }
  i += len;
  uint8_t code = UnicodeToCp437(c);
  // A zero from the table counts as no match, and the character is typed as '?'.
  return code ? code : '?';
}

bool ParseInt(std::string_view s, int& out) {
  // Nine characters at most, the sign included, keep the value at or below 999999999, so the sum
  // below cannot overflow an int of 32 bits.
  if (s.empty() || s.size() > 9) return false;
  size_t i = 0;
  bool neg = false;
  if (s[0] == '-' || s[0] == '+') { neg = s[0] == '-'; i = 1; }
  // A sign with no digits after it is refused.
  if (i == s.size()) return false;
  int v = 0;
  for (; i < s.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    v = v * 10 + (s[i] - '0');
  }
  // Written only on success: a refused number leaves the caller's value as it was.
  out = neg ? -v : v;
  return true;
}

}  // namespace

// Turns the whole script into events before any is played; the first bad name throws, so no caller
// gets half a script.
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
      // A doubled brace types one '{'. This is tested before the search for '}', which would
      // otherwise take it for the start of a name.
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
      // A wait that is negative or not a number fails here and falls through to the key names,
      // where an unknown one throws.
      if (lname.starts_with("wait:") && ParseInt(lname.substr(5), a) && a >= 0) {
        e.kind = ScriptEvent::Kind::Wait;
        e.ms = a;
        out.push_back(e);
      } else if (lname == "mouseleft" || lname == "mouseright" || lname == "mouseboth") {
        e.kind = ScriptEvent::Kind::Buttons;
        // The same bits as MouseState::buttons: 1 left, 2 right, and 3 for both.
        e.buttons = lname == "mouseleft" ? 1 : lname == "mouseright" ? 2 : 3;
        out.push_back(e);
      } else if (lname.starts_with("mouse:")) {
        std::string_view args = std::string_view(lname).substr(6);
        size_t comma = args.find(',');
        // Both numbers may carry a sign: {mouse:-2,5} gives rows -2 and cols 5, two cells up and
        // five to the right. A space beside the comma is refused.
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
    // NextChar moves i past all the bytes of the character, so this branch needs no step of its
    // own.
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
