// Prompt-and-answer input: ConInput with its fields, ConLineInput with the whole line.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"

// A typed line handed out field by field, as ConInput reads it for text variables.
class InputAnswer {
 public:
  explicit InputAnswer(std::string line) : line_(std::move(line)) {}
  // The next field: leading blanks, tabs and line feeds skipped; a field that starts with a
  // double quote runs to the next double quote, any other to the next comma or the line's end;
  // a comma after the field is consumed. "" once the line is used up.
  std::string Field();
  // The field read as a number (ParseNumber).
  double NumberField();
  bool more() const { return pos_ < line_.size(); }
  const std::string& line() const { return line_; }

 private:
  std::string line_;
  size_t pos_ = 0;
};

// Writes the prompt (when there is one) and "? " (unless question is false), reads a line with
// the line editor and, unless stay_on_line is set, moves to the start of the next line.
InputAnswer ConInput(Console& c, std::optional<std::string_view> prompt = std::nullopt, bool question = true,
                     bool stay_on_line = false);
// Writes the prompt exactly as given, reads a line, moves to the next line; the whole line.
std::string ConLineInput(Console& c, std::optional<std::string_view> prompt = std::nullopt);
