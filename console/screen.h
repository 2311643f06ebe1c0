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

// Puts a drawing off until the screen is next used or shown: the console runs draw(c, data)
// before any operation that prints, positions, colours, clears or reads the screen or the
// cursor, before any other use of the machine but a file's reads and writes, before every
// moment handed to the presenter (a poll that reaches it included), and at the run's end. It
// runs with no key trap checked (the program made its checks when it put the drawing off); a
// second call before it has run replaces it.
inline void ConDeferDraw(Console& c, void (*draw)(Console&, void*), void* data) { c.deferred_draw = {draw, data}; }
// Runs the drawing put off, if there is one.
void ConDrawNow(Console& c);
inline void ConDrawDeferred(Console& c) {
  if (c.deferred_draw.draw) ConDrawNow(c);
}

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
int ConColumnsLeft(Console& c);
// Puts the hardware cursor where the console cursor is, while it is visible.
void ConSyncCursor(Console& c);
