// The field editor's step: one key's edit of a field's buffer, with nothing shown.
#pragma once
#include <optional>
#include <string>
#include <string_view>

// Marks a position of the edit buffer that holds no character; shown as a blank cell, never
// part of a value handed back.
constexpr char kFieldFiller = char(255);

// Exit codes of a field besides the extended codes of the keys that end it.
constexpr int kFieldExitEsc = 0;
constexpr int kFieldExitEnter = 1;

// A field being edited: its buffer (the field's width of characters, kFieldFiller where none
// is), the cursor's place in it (0 to the width, the width being past the last character), and
// whether typed characters are inserted or overwrite.
struct FieldEdit {
  std::string buffer;
  int pos = 0;
  bool insert = false;
};

// Why a key beeps, which says when: a refused key beeps before the field is shown again, a
// cursor moved off the field (and put back on it) after that.
enum class FieldBeep { None, Refused, OffTheField };

// What one key did to a field.
struct FieldStep {
  FieldEdit edit;              // the field after the key (as it was for a key that ends it)
  bool show = false;           // the buffer is shown again
  FieldBeep beep = FieldBeep::None;
  std::optional<int> exit;     // the key ends the field: kFieldExitEsc, kFieldExitEnter or its
                               // extended code
};

// One key: a typed character, or (typed NUL) the key of that extended code. numeric: the field
// takes only the characters "-" to "9". Left, Right, Ctrl+Left and Ctrl+Right move the cursor,
// Ins switches insert mode, Del and Backspace delete; Esc, Enter and every other extended key
// end the field. Typing at the start in overwrite mode clears the field first. A position
// outside the buffer is taken as its nearest end.
FieldStep EditFieldKey(FieldEdit edit, char typed, int extended, bool numeric);

// The 1-based position of the last character that is not a filler, 0 when there is none.
int LastFieldText(std::string_view buffer);
