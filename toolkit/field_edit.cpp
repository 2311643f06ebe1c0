// The field editor's step: what each key does to a field's buffer and cursor.
#include "toolkit/field_edit.h"

#include <algorithm>
#include <utility>

#include "toolkit/keys.h"

namespace {

constexpr char kKeyBackspace = 8;
constexpr int kExtIns = 82, kExtDel = 83, kExtCtrlLeft = 115, kExtCtrlRight = 116;

// The character filter: a typed filler would end the value there; a number field takes "-" to "9".
bool Takes(char ch, bool numeric) {
  if (ch == kFieldFiller) return false;
  return !numeric || (ch >= '-' && ch <= '9');
}

// The character at pos and those after it move one place up; a filler fills the last place.
void DeleteAt(std::string& buffer, int pos) {
  buffer.erase(size_t(pos), 1);
  buffer += kFieldFiller;
}

void ExtendedKey(FieldStep& s, int code) {
  FieldEdit& e = s.edit;
  const int width = int(e.buffer.size());
  switch (code) {
    case kExtLeft: --e.pos; break;
    case kExtRight: ++e.pos; break;
    case kExtIns: e.insert = !e.insert; break;
    case kExtDel:
      if (e.pos < width) DeleteAt(e.buffer, e.pos);
      s.show = true;
      break;
    case kExtCtrlLeft:
      if (e.pos == 0) s.beep = FieldBeep::Refused;
      else e.pos = 0;
      break;
    case kExtCtrlRight:
      e.pos = LastFieldText(e.buffer);
      if (e.pos == 0) s.beep = FieldBeep::Refused;
      break;
    default: s.exit = code; break;
  }
}

void TypedKey(FieldStep& s, char ch, bool numeric) {
  FieldEdit& e = s.edit;
  const int width = int(e.buffer.size());
  switch (ch) {
    case kKeyEsc: s.exit = kFieldExitEsc; return;
    case kKeyEnter: s.exit = kFieldExitEnter; return;
    case kKeyBackspace:
      if (e.pos > 0) {
        DeleteAt(e.buffer, e.pos - 1);
        s.show = true;
        --e.pos;
      } else {
        s.beep = FieldBeep::Refused;
      }
      return;
    default: break;
  }
  if (!e.insert && e.pos == 0) e.buffer.assign(size_t(width), kFieldFiller);
  s.show = true;
  if (!Takes(ch, numeric)) {
    s.beep = FieldBeep::Refused;
    return;
  }
  if (e.pos < width) {
    if (e.insert) {
      e.buffer.insert(size_t(e.pos), 1, ch);
      e.buffer.pop_back();
    } else {
      e.buffer[size_t(e.pos)] = ch;
    }
  }
  ++e.pos;
}

}  // namespace

FieldStep EditFieldKey(FieldEdit edit, char typed, int extended, bool numeric) {
  FieldStep s;
  s.edit = std::move(edit);
  FieldEdit& e = s.edit;
  const int width = int(e.buffer.size());
  e.pos = std::clamp(e.pos, 0, width);
  if (typed == '\0') ExtendedKey(s, extended);
  else TypedKey(s, typed, numeric);
  if (e.pos < 0 || e.pos > width) {
    e.pos = std::clamp(e.pos, 0, width);
    s.beep = FieldBeep::OffTheField;
  }
  return s;
}

int LastFieldText(std::string_view buffer) {
  size_t at = buffer.find_last_not_of(kFieldFiller);
  return at == std::string_view::npos ? 0 : int(at) + 1;
}
