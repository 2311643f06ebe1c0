// Number text and the format mask language: digit strings, numeric and string fields, parsing.
#include "console/format.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "console/console.h"

namespace {

// A decimal digit string: value = d[0].d[1]d[2]... x 10^e; empty d is zero.
struct Digits {
  std::string d;
  int e = 0;
};

// The magnitude written with `sig` significant digits, rounded to nearest by the C library.
Digits DecimalDigits(long double v, int sig) {
  Digits x;
  v = std::fabs(v);
  if (v == 0) return x;
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.*Le", sig - 1, v);
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') x.d += *p;
  x.e = *p == 'e' ? std::atoi(p + 1) : 0;
  while (!x.d.empty() && x.d.back() == '0') x.d.pop_back();
  return x;
}

// Keeps the first `keep` digits, rounding half away from zero on the first dropped digit.
void RoundDigits(Digits& x, int keep) {
  if (x.d.empty() || keep >= int(x.d.size())) return;
  if (keep < 0) {
    x.d.clear();
    return;
  }
  const bool up = x.d[size_t(keep)] >= '5';
  x.d.resize(size_t(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && x.d[size_t(i)] == '9') x.d[size_t(i--)] = '0';
    if (i >= 0) {
      ++x.d[size_t(i)];
    } else {
      x.d.insert(x.d.begin(), '1');  // the carry ran through every digit
      ++x.e;
    }
  }
  while (!x.d.empty() && x.d.back() == '0') x.d.pop_back();
  if (x.d.empty()) x.e = 0;
}

// Digit at decimal position p (10^p) of x, '0' outside its digits.
char DigitAt(const Digits& x, int p) {
  int i = x.e - p;
  return i >= 0 && i < int(x.d.size()) ? x.d[size_t(i)] : '0';
}

// The integer digits of x without leading zeros ("" below 1) and its first `decimals` fraction digits.
void SplitFixed(const Digits& x, int decimals, std::string& int_digits, std::string& frac) {
  int_digits.clear();
  frac.clear();
  if (!x.d.empty())
    for (int p = x.e; p >= 0; --p) int_digits += DigitAt(x, p);
  for (int p = -1; p >= -decimals; --p) frac += DigitAt(x, p);
}

std::string Grouped(const std::string& digits) {
  std::string out;
  const int n = int(digits.size());
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[size_t(i)];
  }
  return out;
}

// ---- Mask scanning ----------------------------------------------------------------------------

enum class FieldKind { None, Numeric, String, First, Whole };

bool At(std::string_view m, size_t i, char ch) { return i < m.size() && m[i] == ch; }

// The kind of field that starts at position i, or None for a literal character.
FieldKind FieldAt(std::string_view m, size_t i) {
  if (i >= m.size()) return FieldKind::None;
  const char a = m[i];
  const char b = i + 1 < m.size() ? m[i + 1] : '\0';
  switch (a) {
    case '#': return FieldKind::Numeric;
    case '!': return FieldKind::First;
    case '&': return FieldKind::Whole;
    case '+': return b == '#' || b == '.' ? FieldKind::Numeric : FieldKind::None;
    case '.': return b == '#' ? FieldKind::Numeric : FieldKind::None;
    case '*': return b == '*' ? FieldKind::Numeric : FieldKind::None;
    case '$': return b == '$' ? FieldKind::Numeric : FieldKind::None;
    case ',': return b == '.' || b == ',' ? FieldKind::Numeric : FieldKind::None;
    case '\\': return b == '\\' || b == ' ' ? FieldKind::String : FieldKind::None;
    default: return FieldKind::None;
  }
}

// Copies literal text from i to the next field start or the end; "_" makes the next character literal.
FieldKind CopyLiteral(std::string_view m, size_t& i, std::string& out) {
  while (i < m.size()) {
    FieldKind k = FieldAt(m, i);
    if (k != FieldKind::None) return k;
    if (m[i] == '_' && i + 1 < m.size()) ++i;
    out += m[i++];
  }
  return FieldKind::None;
}

// A numeric field as the mask describes it.
struct NumericField {
  bool lead_sign = false;   // "+" before the digits
  char trail_sign = 0;      // '+' or '-' after the digits
  int left = 0;             // columns left of the point: digits, commas, "**", "$$"
  int decimals = 0;
  bool point = false;
  bool comma = false;
  bool star = false;
  bool dollar = false;
  int carets = 0;           // 3-6: exponent form
};

NumericField ParseNumericField(std::string_view m, size_t& i) {
  NumericField f;
  if (At(m, i, '+')) {
    f.lead_sign = true;
    ++i;
  }
  if (At(m, i, '*') && At(m, i + 1, '*')) {
    f.star = true;
    f.left += 2;
    i += 2;
    if (At(m, i, '$')) {
      f.dollar = true;
      f.left += 1;
      ++i;
    }
  } else if (At(m, i, '$') && At(m, i + 1, '$')) {
    f.dollar = true;
    f.left += 2;
    i += 2;
  }
  while (At(m, i, '#') || At(m, i, ',')) {
    if (m[i] == ',') f.comma = true;
    ++f.left;
    ++i;
  }
  if (At(m, i, '.')) {
    f.point = true;
    ++i;
    while (At(m, i, '#')) {
      ++f.decimals;
      ++i;
    }
  }
  size_t carets = 0;
  while (At(m, i + carets, '^')) ++carets;
  if (carets >= 3) {
    f.carets = int(std::min<size_t>(carets, 6));
    i += size_t(f.carets);
  }
  if (!f.lead_sign && (At(m, i, '+') || At(m, i, '-'))) f.trail_sign = m[i++];
  return f;
}

std::string NotFinite(long double v) { return std::isnan(v) ? "NAN" : v < 0 ? "-INF" : "INF"; }

// Exponent form: the mantissa keeps the field's digit positions, the exponent its carets - 2 digits.
std::string FormatExponent(const NumericField& f, long double v) {
  const bool neg = v < 0;
  const bool explicit_sign = f.lead_sign || f.trail_sign;
  int k = f.left - (f.dollar ? 1 : 0) - (explicit_sign ? 0 : 1);
  if (k < 0) k = 0;
  if (k + f.decimals == 0) k = 1;
  Digits x = DecimalDigits(v, 16);
  RoundDigits(x, k + f.decimals);
  const int exp10 = x.d.empty() ? 0 : x.e - (k - 1);
  std::string mant;
  for (int i = 0; i < k; ++i) mant += i < int(x.d.size()) ? x.d[size_t(i)] : '0';
  if (f.point) {
    mant += '.';
    for (int i = k; i < k + f.decimals; ++i) mant += i < int(x.d.size()) ? x.d[size_t(i)] : '0';
  }
  bool overflow = false;
  std::string ex = std::to_string(std::abs(exp10));
  const int exp_digits = f.carets - 2;
  if (int(ex.size()) > exp_digits) overflow = true;
  else ex.insert(0, size_t(exp_digits) - ex.size(), '0');
  std::string body = std::string(f.dollar ? "$" : "") + mant + "E" + (exp10 < 0 ? "-" : "+") + ex;
  if (f.lead_sign) body.insert(0, 1, neg ? '-' : '+');
  else if (!f.trail_sign) {
    if (f.left - (f.dollar ? 1 : 0) >= 1) body.insert(0, 1, neg ? '-' : ' ');
    else if (neg) {
      body.insert(0, 1, '-');
      overflow = true;
    }
  }
  if (f.trail_sign) body += neg ? '-' : (f.trail_sign == '+' ? '+' : ' ');
  return overflow ? "%" + body : body;
}

std::string FormatNumeric(const NumericField& f, long double v) {
  const int width = (f.lead_sign ? 1 : 0) + f.left + (f.point ? 1 : 0) + f.decimals + f.carets +
                    (f.trail_sign ? 1 : 0);
  if (!std::isfinite(v)) return "%" + NotFinite(v);
  if (f.carets) {
    std::string s = FormatExponent(f, v);
    if (s[0] != '%' && int(s.size()) < width) s.insert(0, size_t(width) - s.size(), f.star ? '*' : ' ');
    return s;
  }
  const bool neg = v < 0;
  Digits x = DecimalDigits(v, 16);
  RoundDigits(x, x.e + 1 + f.decimals);
  std::string int_digits, frac;
  SplitFixed(x, f.decimals, int_digits, frac);

  // Integer positions left for digits once the "$" and a "-" without a sign position have theirs.
  int positions = f.left - (f.dollar ? 1 : 0);
  const bool sign_takes_position = neg && !f.lead_sign && !f.trail_sign;
  if (sign_takes_position) --positions;
  bool overflow = sign_takes_position && positions <= 0 && f.decimals == 0;
  std::string ints = f.comma ? Grouped(int_digits) : int_digits;
  if (int(ints.size()) > positions) overflow = true;
  if (ints.empty() && (positions >= 1 || (overflow && f.decimals == 0))) ints = "0";  // "%-0", never "%-"

  std::string body;
  if (f.lead_sign) body += neg ? '-' : '+';
  else if (sign_takes_position) body += '-';
  if (f.dollar) body += '$';
  body += ints;
  if (f.point) body += "." + frac;
  std::string trail;
  if (f.trail_sign) trail = neg ? "-" : (f.trail_sign == '+' ? "+" : " ");
  if (overflow) return "%" + body + trail;
  const int fill = width - int(trail.size()) - int(body.size());
  return std::string(size_t(std::max(fill, 0)), f.star ? '*' : ' ') + body + trail;
}

// The width of the "\ ... \" string field at i; error 5 when it is not closed.
size_t StringFieldWidth(std::string_view m, size_t i) {
  size_t j = i + 1;
  while (At(m, j, ' ')) ++j;
  if (!At(m, j, '\\')) ConRaise(err::kIllegalFunctionCall);
  return j - i + 1;
}

}  // namespace

std::string MaskState::Format(Number n) {
  std::string out;
  size_t i = pos_;
  FieldKind k = CopyLiteral(mask_, i, out);
  // A string field where a number stands is as wrong as a mask without a numeric field.
  if (k != FieldKind::Numeric) ConRaise(err::kIllegalFunctionCall);
  NumericField f = ParseNumericField(mask_, i);
  out += FormatNumeric(f, n.value);
  CopyLiteral(mask_, i, out);
  pos_ = i >= mask_.size() ? 0 : i;
  return out;
}

std::string MaskState::Format(std::string_view text) {
  std::string out;
  size_t i = pos_;
  FieldKind k = CopyLiteral(mask_, i, out);
  switch (k) {
    case FieldKind::First:
      out += text.empty() ? ' ' : text[0];
      ++i;
      break;
    case FieldKind::Whole:
      out += text;
      ++i;
      break;
    case FieldKind::String: {
      size_t w = StringFieldWidth(mask_, i);
      std::string s(text.substr(0, w));
      s.resize(w, ' ');
      out += s;
      i += w;
      break;
    }
    default:
      ConRaise(err::kIllegalFunctionCall);
  }
  CopyLiteral(mask_, i, out);
  pos_ = i >= mask_.size() ? 0 : i;
  return out;
}

std::string UsingText(std::string_view mask, Number n) { return MaskState(std::string(mask)).Format(n); }

std::string NumberText(long double value, Precision precision) {
  const int sig = precision == Precision::Single ? 7 : 16;
  const char sign = value < 0 ? '-' : ' ';
  if (!std::isfinite(value)) return std::isnan(value) ? " NAN" : std::string(1, sign) + "INF";
  // Enough digits of the binary value that the half-away rounding below sees its true ties.
  Digits x = DecimalDigits(value, 40);
  RoundDigits(x, sig);
  if (x.d.empty()) return " 0";
  const int m = int(x.d.size());
  const int int_len = x.e + 1;
  const int frac_len = std::max(0, m - int_len);
  std::string s(1, sign);
  if (int_len > sig || frac_len > sig) {
    s += x.d[0];
    if (m > 1) s += "." + x.d.substr(1);
    s += x.e < 0 ? "E-" : "E+";
    s += std::to_string(std::abs(x.e));
    return s;
  }
  for (int p = x.e; p >= 0; --p) s += DigitAt(x, p);
  if (frac_len > 0) {
    s += '.';
    for (int p = -1; p >= -frac_len; --p) s += DigitAt(x, p);
  }
  return s;
}

namespace {

int DigitValue(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'z') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'Z') return ch - 'A' + 10;
  return 99;
}

// "&H1F", "&O17", "&Q17", "&B101", "&17": up to FFFF the value is a 16-bit integer and up to
// FFFFFFFF a 32-bit one, so "&HFFFF" is -1; longer constants keep their unsigned value.
double ParseRadix(std::string_view t, size_t i) {
  int base = 8;
  if (i < t.size()) {
    switch (t[i]) {
      case 'H': case 'h': base = 16; ++i; break;
      case 'O': case 'o': case 'Q': case 'q': base = 8; ++i; break;
      case 'B': case 'b': base = 2; ++i; break;
      default: break;
    }
  }
  long double acc = 0;
  for (; i < t.size() && DigitValue(t[i]) < base; ++i) acc = acc * base + DigitValue(t[i]);
  if (acc <= 0xFFFF) return double(int16_t(uint16_t(acc)));
  if (acc <= 0xFFFFFFFFL) return double(int32_t(uint32_t(acc)));
  if (acc > DBL_MAX) return DBL_MAX;  // more digits than a double holds: clamped, never infinite
  return double(acc);
}

}  // namespace

double ParseNumber(std::string_view t) {
  size_t i = 0;
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\n')) ++i;
  if (i < t.size() && t[i] == '&') return ParseRadix(t, i + 1);
  bool neg = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
  constexpr int kMaxDigits = 18;  // further digits only scale the value
  std::string mant;
  long scale = 0;
  bool any_digit = false, point = false;
  for (; i < t.size(); ++i) {
    const char ch = t[i];
    if (ch == '.' && !point) {
      point = true;
    } else if (ch >= '0' && ch <= '9') {
      any_digit = true;
      if (mant.empty() && ch == '0') {
        if (point) --scale;  // a leading zero after the point
      } else if (int(mant.size()) < kMaxDigits) {
        mant += ch;
        if (point) --scale;
      } else if (!point) {
        ++scale;
      }
    } else {
      break;
    }
  }
  if (!any_digit) return 0;
  long exp = 0;
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
    size_t j = i + 1;
    bool eneg = false;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) eneg = t[j++] == '-';
    for (; j < t.size() && t[j] >= '0' && t[j] <= '9'; ++j)
      if (exp < 100000) exp = exp * 10 + (t[j] - '0');
    if (eneg) exp = -exp;
  }
  if (mant.empty()) return 0;
  const std::string text = mant + "e" + std::to_string(scale + exp);
  double v = std::strtod(text.c_str(), nullptr);
  if (std::isinf(v)) v = DBL_MAX;  // a typed value beyond the double range stays finite
  return neg ? -v : v;
}
