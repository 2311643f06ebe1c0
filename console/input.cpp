// Prompt-and-answer input over the line editor, and the splitting of an answer into fields.
#include "console/input.h"

#include "console/format.h"
#include "console/keys.h"
#include "console/screen.h"

// Text after a closing quote that is not a comma stays for the next call: "A,B"C,7 gives A,B then
// C then 7.
std::string InputAnswer::Field() {
  const std::string& t = line_;
  size_t i = pos_;
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n')) ++i;
  std::string field;
  if (i < t.size() && t[i] == '"') {
    size_t close = t.find('"', i + 1);
    // An unclosed quote takes the rest of the line, and the position then stops at the end instead
    // of one past it.
    if (close == std::string::npos) close = t.size();
    field = t.substr(i + 1, close - i - 1);
    i = close < t.size() ? close + 1 : close;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
  } else {
    size_t comma = t.find(',', i);
    if (comma == std::string::npos) comma = t.size();
    // Blanks before the comma stay in an unquoted field.
    field = t.substr(i, comma - i);
    i = comma;
  }
  // Just one comma is taken, so 1,,2 gives an empty field between 1 and 2.
  if (i < t.size() && t[i] == ',') ++i;
  pos_ = i;
  return field;
}

// An empty or used-up field reads as 0.
double InputAnswer::NumberField() { return ParseNumber(Field()); }

InputAnswer ConInput(Console& c, std::optional<std::string_view> prompt, bool question, bool stay_on_line) {
  if (prompt) ConPrint(c, *prompt);
  if (question) ConPrint(c, "? ");
  std::string line = ConInputLine(c);
  if (!stay_on_line) ConNewLine(c);
  return InputAnswer(std::move(line));
}

std::string ConLineInput(Console& c, std::optional<std::string_view> prompt) {
  if (prompt) ConPrint(c, *prompt);
  std::string line = ConInputLine(c);
  ConNewLine(c);
  return line;
}
