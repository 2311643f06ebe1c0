// Number text and the format mask language: NumberText, ParseNumber, UsingText, MaskState.
#pragma once
#include <concepts>
#include <string>
#include <string_view>

// Significant digits of a number's plain text form: 7 (single) or 16 (double).
enum class Precision { Single, Double };

// What a number was before it was widened for formatting.
enum class NumberKind { Integer, Long, Single, Double, Extended };

// A number as the print and format services take it: widened to long double, with its kind.
struct Number {
  template <std::integral T>
  Number(T v) : value(static_cast<long double>(v)), kind(sizeof(T) <= 2 ? NumberKind::Integer : NumberKind::Long) {}
  Number(float v) : value(v), kind(NumberKind::Single) {}
  Number(double v) : value(v), kind(NumberKind::Double) {}
  Number(long double v) : value(v), kind(NumberKind::Extended) {}
  long double value;
  NumberKind kind;
};

// The plain text form: a sign position ("-" or blank), then the digits, rounded to 7 or 16
// significant digits; exponent form when the integer part or the fraction needs more.
std::string NumberText(long double value, Precision precision = Precision::Single);

// The value at the start of a text (decimal, or a radix constant "&H", "&O", "&Q", "&B", "&").
// Never fails: a text without digits gives 0.
double ParseNumber(std::string_view text);

// One number formatted with the mask from its start: leading literal text, the field,
// trailing literal text up to the next field or the end of the mask.
std::string UsingText(std::string_view mask, Number n);

// The mask of one print statement and the position within it. Each item takes the next
// field; when an item's trailing literal text reaches the end of the mask, the position
// returns to its start, so one mask serves any number of items. A mask without a field of the
// kind the item needs, or a string field that is not closed, is error 5.
class MaskState {
 public:
  explicit MaskState(std::string mask) : mask_(std::move(mask)) {}
  std::string Format(Number n);
  std::string Format(std::string_view text);
  size_t position() const { return pos_; }

 private:
  std::string mask_;
  size_t pos_ = 0;
};
