// The field editor, the form that travels between fields, and the field definitions.
#include "toolkit/fields.h"

#include <algorithm>
#include <cmath>

#include "console/format.h"
#include "console/screen.h"
#include "console/timing.h"
#include "toolkit/bios.h"
#include "toolkit/keys.h"
#include "toolkit/state.h"
#include "toolkit/windows.h"

namespace {

constexpr char kKeyBackspace = 8;
constexpr char kExtIns = 82, kExtDel = 83, kExtCtrlLeft = 115, kExtCtrlRight = 116;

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

// The 1-based position of the last character that is not a filler, 0 when there is none.
int LastText(const std::string& buffer) {
  size_t at = buffer.find_last_not_of(kFieldFiller);
  return at == std::string::npos ? 0 : int(at) + 1;
}

// The buffer made exactly width characters: cut, or filled up with fillers.
std::string Fitted(std::string text, int width) {
  text.resize(size_t(std::max(width, 0)), kFieldFiller);
  return text;
}

}  // namespace

std::string FieldMask(std::string_view type, int width, int decimals) {
  if (type == "I") return std::string(size_t(std::max(width, 0)), '#');
  int integer = std::max(width - decimals - 1, 0);
  return std::string(size_t(integer), '#') + "." + std::string(size_t(std::max(decimals, 0)), '#');
}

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
  const int screenRow = w.top + row, screenCol = w.left + col;
  const int under = ConScreen(c, screenRow, ScreenColumn(screenCol), 1);

  size_t first = value.find_first_not_of(' ');
  std::string buffer = Fitted(first == std::string::npos ? std::string() : value.substr(first), width);
  ConLocate(c, {}, {}, 1);

  auto rewrite = [&] {
    ConLocate(c, screenRow, ScreenColumn(screenCol));
    ConPrint(c, buffer);
  };
  auto take = [&](char ch) {  // the character filter of number fields
    if (ch == kFieldFiller) return false;  // a typed filler would end the value there
    return !IsNumberType(type) || (ch >= '-' && ch <= '9');
  };

  int pos = 0;
  double number = 0;
  for (;;) {
    SetColorAttr(c, editAttr);
    rewrite();
    bool done = false;
    while (!done) {
      if (pos < 0) {
        pos = 0;
        ConBeep(c, 1);
      }
      if (pos > width) {
        pos = width;
        ConBeep(c, 1);
      }
      ConLocate(c, screenRow, ScreenColumn(screenCol + pos));
      std::string typed, extended;
      GetKey(c, typed, extended);
      char key = typed.empty() ? '\0' : typed[0];
      if (key == '\0') {
        const int code = extended.empty() ? 0 : uint8_t(extended[0]);
        if (code == kExtLeft) {
          --pos;
        } else if (code == kExtRight) {
          ++pos;
        } else if (code == kExtIns) {
          ToggleInsert(c);
        } else if (code == kExtDel) {
          if (pos < width) {
            buffer.erase(size_t(pos), 1);
            buffer += kFieldFiller;
          }
          rewrite();
        } else if (code == kExtCtrlLeft) {
          if (pos == 0) ConBeep(c, 1);
          else pos = 0;
        } else if (code == kExtCtrlRight) {
          pos = LastText(buffer);
          if (pos == 0) ConBeep(c, 1);
        } else {
          exit = code;
          done = true;
        }
        continue;
      }
      if (t.UpperCaseInput) key = Upper(key);
      if (key == kKeyEsc) {
        exit = kFieldExitEsc;
        done = true;
      } else if (key == kKeyBackspace) {
        if (pos > 0) {
          buffer.erase(size_t(pos - 1), 1);
          buffer += kFieldFiller;
          rewrite();
          --pos;
        } else {
          ConBeep(c, 1);
        }
      } else if (key == kKeyEnter) {
        exit = kFieldExitEnter;
        done = true;
      } else {
        if (!t.InsertMode && pos == 0) buffer.assign(size_t(width), kFieldFiller);
        if (!take(key)) {
          ConBeep(c, 1);
        } else if (!t.InsertMode) {
          if (pos < width) buffer[size_t(pos)] = key;
          ++pos;
        } else {
          if (pos < width) {
            buffer.insert(size_t(pos), 1, key);
            buffer.pop_back();
          }
          ++pos;
        }
        rewrite();
        if (pos > width) {
          pos = width;
          ConBeep(c, 1);
        }
      }
    }

    SetColorAttr(c, showAttr);
    ConLocate(c, screenRow, ScreenColumn(screenCol));
    const int last = LastText(buffer);
    for (int i = 0; i < last; ++i)
      if (buffer[size_t(i)] == kFieldFiller) buffer[size_t(i)] = ' ';

    if (IsNumberType(type)) {
      number = ParseNumber(buffer);
      const bool real = type == "R";
      const double high = real ? PowerOfTen(width - decimals - 1) : PowerOfTen(width);
      const double low = real ? -PowerOfTen(width - decimals - 2) : -PowerOfTen(width - 1);
      std::string plain = NumberText(number, Precision::Double);
      if (!plain.empty() && plain[0] == ' ') plain.erase(0, 1);
      std::string shown = UsingText(FieldMask(type, width, real ? decimals : 0), number);
      if (number >= high || number <= low || (number != 0 && int(shown.size()) > width)) {
        // Out of range: the user stays in the field and sees the number's plain text, or the
        // text typed when the plain text is wider than the field.
        ConBeep(c, 1);
        if (int(plain.size()) <= width) buffer = Fitted(plain, width);
        pos = 0;
        continue;
      }
      buffer = shown;
    } else {
      size_t start = buffer.find_first_not_of(' ');
      buffer = Fitted(start == std::string::npos ? std::string() : buffer.substr(start), width);
    }
    ConPrint(c, buffer);
    break;
  }

  if (t.InsertMode) ToggleInsert(c);
  if (t.UpperCaseInput) t.UpperCaseInput = 0;
  ConLocate(c, {}, {}, 0);
  SetColorAttr(c, under);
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
  if (!edit) return;
  if (count < 1) {  // nothing to edit: the form ends as on Esc
    exit = kFieldExitEsc;
    return;
  }

  int i = std::clamp(current, 1, count);
  for (;;) {
    ParseFieldDef(c, definitions[size_t(i)]);
    FieldInput(c, t.FieldRow, t.FieldCol, values[size_t(i)], t.FieldType, t.FieldLen, t.FieldDecimals,
               exit, editAttr, showAttr);
    current = i;
    if (exit == kFieldExitEnter || exit == kExtDown) i = i < count ? i + 1 : 1;
    else if (exit == kExtUp) i = i > 1 ? i - 1 : count;
    else if (exit == kExtHome) i = 1;
    else if (exit == kExtEnd) i = count;
    else return;
  }
}
