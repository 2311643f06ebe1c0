// Field input and forms: typed fields edited in place, and forms built from field definitions.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "console/console.h"
#include "toolkit/field_edit.h"

// Reads an 11-character definition: type letter, number (3 digits), window row (2), window
// column (2), width (2), decimals (1). Sets FieldType, FieldNumber, FieldRow, FieldCol, FieldLen,
// FieldDecimals, and UpperCaseInput for an "S" definition ending in "C".
void ParseFieldDef(Console& c, std::string_view definition);
// Flips InsertMode and shows it through the cursor shape; the cursor stays where it is.
void ToggleInsert(Console& c);
// Edits one field at (row, col) of the current window: type "R" real, "I" integer, anything else
// text. value is handed back (the field's formatted text, "" for a number 0); exit is 0 for Esc,
// 1 for Enter, else the extended code of the key that ended the field.
void FieldInput(Console& c, int row, int col, std::string& value, std::string& type, int width,
                int decimals, int& exit, int editAttr, int showAttr);
// Shows the fields of definitions 1 .. count with their values and, when edit is non-zero, edits
// them from field current on, until a key that is not Enter, Up, Down, Home or End ends a field.
// exit and current tell which key ended the form in which field.
void FormInput(Console& c, std::span<const std::string> definitions, std::span<std::string> values,
               int count, int& exit, int& current, int edit, int editAttr, int showAttr);

// The mask that shows an R or I field's number: "######.##" for R width 9 with 2 decimals,
// "####" for I width 4.
std::string FieldMask(std::string_view type, int width, int decimals);
