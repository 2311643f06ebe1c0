// The field editor, the form that travels between fields, and the field definitions.
#include "toolkit/fields.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "console/format.h"
#include "console/screen.h"
#include "console/timing.h"
#include "toolkit/bios.h"
#include "toolkit/keys.h"
#include "toolkit/state.h"
#include "toolkit/windows.h"

namespace {

// A numeric part of a definition, rounded to the nearest integer and kept to 16 bits.
int DefinitionPart(std::string_view definition, size_t from, size_t count) {
  if (from >= definition.size()) return 0;
  double v = std::nearbyint(ParseNumber(definition.substr(from, count)));
  return int(std::clamp(v, -32768.0, 32767.0));
}

bool IsNumberType(std::string_view type) { return type == "R" || type == "I"; }

// 10^n as the range checks compare it.
double PowerOfTen(int n) { return std::pow(10.0, double(n)); }

// The cursor's screen column for a field cell, kept on the screen.
int ScreenColumn(int col) { return std::clamp(col, 1, 80); }

// The buffer made exactly width characters: cut, or filled up with fillers.
std::string Fitted(std::string text, int width) {
  text.resize(size_t(std::max(width, 0)), kFieldFiller);
  return text;
}

// The text without its leading blanks, made width characters.
std::string Trimmed(const std::string& text, int width) {
  const size_t first = text.find_first_not_of(' ');
  return Fitted(first == std::string::npos ? std::string() : text.substr(first), width);
}

// The fillers before the last character become blanks: the gaps the user left are blanks.
void BlankGaps(std::string& buffer) {
  const int last = LastFieldText(buffer);
  for (int i = 0; i < last; ++i)
    if (buffer[size_t(i)] == kFieldFiller) buffer[size_t(i)] = ' ';
}

// The screen row and column of a field's first cell.
struct FieldPlace {
  int row, col;
};

void ShowBuffer(Console& c, FieldPlace at, const std::string& buffer) {
  ConLocate(c, at.row, ScreenColumn(at.col));
  ConPrint(c, buffer);
}

// Reads keys and edits the field with them until a key ends it; the exit code of that key.
int EditKeys(Console& c, FieldPlace at, FieldEdit& edit, const std::string& type) {
  ToolkitState& t = Toolkit(c);
  for (;;) {
    ConLocate(c, at.row, ScreenColumn(at.col + edit.pos));
    std::string typed, extended;
    GetKey(c, typed, extended);
    char key = typed.empty() ? '\0' : typed[0];
    if (t.UpperCaseInput) key = Upper(key);
    const int code = extended.empty() ? 0 : uint8_t(extended[0]);
    edit.insert = t.InsertMode != 0;  // the toolkit's mode, which ToggleInsert shows in the cursor
    FieldStep step = EditFieldKey(std::move(edit), key, code, IsNumberType(type));
    edit = std::move(step.edit);
    if (step.exit) return *step.exit;
    if (edit.insert != (t.InsertMode != 0)) ToggleInsert(c);
    if (step.beep == FieldBeep::Refused) ConBeep(c, 1);
    if (step.show) ShowBuffer(c, at, edit.buffer);
    if (step.beep == FieldBeep::OffTheField) ConBeep(c, 1);
  }
}

// A number field's text as it is left: the number through the field's mask when it fits the
// field's range; otherwise the text the user corrects, the number's plain text, or the text
// typed when the plain text is wider than the field.
struct NumberCheck {
  double number = 0;
  bool fits = false;
  std::string text;
};

NumberCheck CheckNumber(const std::string& typed, std::string_view type, int width, int decimals) {
  NumberCheck n;
  n.number = ParseNumber(typed);
  const bool real = type == "R";
  const double high = real ? PowerOfTen(width - decimals - 1) : PowerOfTen(width);
  const double low = real ? -PowerOfTen(width - decimals - 2) : -PowerOfTen(width - 1);
  std::string plain = NumberText(n.number, Precision::Double);
  if (!plain.empty() && plain[0] == ' ') plain.erase(0, 1);
  std::string shown = UsingText(FieldMask(type, width, real ? decimals : 0), n.number);
  n.fits = !(n.number >= high || n.number <= low || (n.number != 0 && int(shown.size()) > width));
  n.text = n.fits ? std::move(shown) : int(plain.size()) <= width ? Fitted(plain, width) : typed;
  return n;
}

}  // namespace

std::string FieldMask(std::string_view type, int width, int decimals) {
  if (type == "I") return std::string(size_t(std::max(width, 0)), '#');
  int integer = std::max(width - decimals - 1, 0);
  return std::string(size_t(integer), '#') + "." + std::string(size_t(std::max(decimals, 0)), '#');
}

// The parts sit at fixed positions: R0020512082 is a real field, number 2, row 5, column 12,
// length 8, 2 decimals. Parts missing at the end become 0.
void ParseFieldDef(Console& c, std::string_view definition) {
  ToolkitState& t = Toolkit(c);
  t.FieldType = definition.empty() ? std::string() : std::string(1, Upper(definition[0]));
  t.UpperCaseInput = t.FieldType == "S" && definition.back() == 'C' ? -1 : 0;
  t.FieldNumber = DefinitionPart(definition, 1, 3);
  t.FieldRow = DefinitionPart(definition, 4, 2);
  t.FieldCol = DefinitionPart(definition, 6, 2);
  t.FieldLen = DefinitionPart(definition, 8, 2);
  t.FieldDecimals = DefinitionPart(definition, 10, 1);
}

// The cursor's start line shows the mode: the cursor is taller while inserting, and video mode 7
// has its own scan lines. Both branches also make the cursor visible.
void ToggleInsert(Console& c) {
  ToolkitState& t = Toolkit(c);
  const bool mono = GetVideoMode(c) == 7;
  if (t.InsertMode) {
    t.InsertMode = 0;
    ConLocate(c, {}, {}, 1, mono ? 12 : 6, mono ? 13 : 7);
  } else {
    t.InsertMode = -1;
    ConLocate(c, {}, {}, 1, mono ? 9 : 4, mono ? 13 : 7);
  }
}

void FieldInput(Console& c, int row, int col, std::string& value, std::string& type, int width,
                int decimals, int& exit, int editAttr, int showAttr) {
  ToolkitState& t = Toolkit(c);
  width = std::max(width, 0);
  for (char& ch : type) ch = Upper(ch);
  const WindowEntry& w = CurrentEntry(c);
  const FieldPlace at{w.top + row, w.left + col};
  const int under = ConScreen(c, at.row, ScreenColumn(at.col), 1);
  FieldEdit edit;
  edit.buffer = Trimmed(value, width);
  ConLocate(c, {}, {}, 1);

  double number = 0;
  for (;;) {
    SetColorAttr(c, editAttr);
    ShowBuffer(c, at, edit.buffer);
    exit = EditKeys(c, at, edit, type);
    SetColorAttr(c, showAttr);
    ConLocate(c, at.row, ScreenColumn(at.col));
    BlankGaps(edit.buffer);
    if (!IsNumberType(type)) {
      edit.buffer = Trimmed(edit.buffer, width);
      break;
    }
    NumberCheck n = CheckNumber(edit.buffer, type, width, decimals);
    number = n.number;
    edit.buffer = std::move(n.text);
    if (n.fits) break;
    ConBeep(c, 1);  // out of range: the user stays in the field, the cursor at its start
    edit.pos = 0;
  }
  ConPrint(c, edit.buffer);

  if (t.InsertMode) ToggleInsert(c);
  if (t.UpperCaseInput) t.UpperCaseInput = 0;
  ConLocate(c, {}, {}, 0);
  SetColorAttr(c, under);
  std::string& buffer = edit.buffer;
  if (IsNumberType(type) && number == 0) buffer.assign(size_t(width), kFieldFiller);
  value = buffer.substr(0, std::min(buffer.find(kFieldFiller), buffer.size()));
}

void FormInput(Console& c, std::span<const std::string> definitions, std::span<std::string> values,
               int count, int& exit, int& current, int edit, int editAttr, int showAttr) {
  ToolkitState& t = Toolkit(c);
  // Elements 1 .. count of both arrays; a count beyond either array is cut to it.
  count = std::min({count, int(definitions.size()) - 1, int(values.size()) - 1});
  SetColorAttr(c, showAttr);
  for (int i = 1; i <= count; ++i) {
    ParseFieldDef(c, definitions[size_t(i)]);
    const WindowEntry& w = CurrentEntry(c);
    ConLocate(c, w.top + t.FieldRow, ScreenColumn(w.left + t.FieldCol));
    const std::string& v = values[size_t(i)];
    if (IsNumberType(t.FieldType)) ConPrint(c, UsingText(FieldMask(t.FieldType, t.FieldLen, t.FieldDecimals), ParseNumber(v)));
    else ConPrint(c, v);
  }
  // When only displaying, exit and current stay as the caller set them.
  if (!edit) return;
  if (count < 1) {  // nothing to edit: the form ends as on Esc
    exit = kFieldExitEsc;
    return;
  }

  int i = std::clamp(current, 1, count);
  for (;;) {
    // Needed before each FieldInput: the state may still describe another field, and FieldInput
    // clears UpperCaseInput before it returns.
    ParseFieldDef(c, definitions[size_t(i)]);
    FieldInput(c, t.FieldRow, t.FieldCol, values[size_t(i)], t.FieldType, t.FieldLen, t.FieldDecimals,
               exit, editAttr, showAttr);
    current = i;
    // Travel wraps round: with 3 fields, Enter on 3 goes to 1 and Up on 1 goes to 3. Enter
    // therefore does not finish a form; a key outside these, such as Esc, does, and current then
    // names the field that was left.
    if (exit == kFieldExitEnter || exit == kExtDown) i = i < count ? i + 1 : 1;
    else if (exit == kExtUp) i = i > 1 ? i - 1 : count;
    else if (exit == kExtHome) i = 1;
    else if (exit == kExtEnd) i = count;
    else return;
  }
}
