// Text screen output: cursor, colour, clearing, printing with wrap and scroll, read-back.
#pragma once
#include <concepts>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/console.h"

// An integer parameter a statement may leave out: absent, or a value. It is one machine word,
// so passing it costs what passing an int costs.
class OptInt {
 public:
  constexpr OptInt() = default;
  constexpr OptInt(std::nullopt_t) {}  // NOLINT: absent, as an optional's nullopt
  template <std::integral T>
  constexpr OptInt(T v) : v_(static_cast<int>(v)) {}  // NOLINT: a value, as an int takes it
  constexpr explicit operator bool() const { return v_ != kAbsent; }
  constexpr bool has_value() const { return v_ != kAbsent; }
  constexpr int operator*() const { return static_cast<int>(v_); }
  constexpr void reset() { v_ = kAbsent; }

 private:
  static constexpr int64_t kAbsent = INT64_MIN;
  int64_t v_ = kAbsent;
};

void ConLocate(Console& c, OptInt row = {}, OptInt col = {}, OptInt visible = {},
               OptInt start = {}, OptInt stop = {});
void ConColor(Console& c, OptInt fg = {}, OptInt bg = {}, OptInt border = {});
void ConCls(Console& c);
void ConPrint(Console& c, std::string_view text);
void ConNewLine(Console& c);
void ConNextZone(Console& c);
void ConTab(Console& c, int n);
int ConCsrLin(Console& c);
int ConPos(Console& c);
int ConScreen(Console& c, int row, int col, int want_attr = 0);

// The free columns left on the current line (0 while a line feed is pending).
int ConColumnsLeft(const Console& c);
// Puts the hardware cursor where the console cursor is, while it is visible.
void ConSyncCursor(Console& c);
