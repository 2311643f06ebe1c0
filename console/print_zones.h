// Print zones and tab columns: one rule for the screen and every print channel.
#pragma once

constexpr int kZoneWidth = 14;
constexpr int kTabLimit = 255;  // tab columns beyond this count as column 1

// Where the next print zone starts after `count` characters of a line (0-based), or -1 when
// a line of `width` characters (0: no limit) has no room for a whole zone there.
constexpr int NextZoneStart(int count, int width) {
  const int next = (count / kZoneWidth + 1) * kZoneWidth;
  return width > 0 && next + kZoneWidth > width ? -1 : next;
}

// Tab argument n as the count of characters that stand before its column on a line of
// `width` characters (0: no limit).
constexpr int TabCount(int n, int width) {
  int n1 = n - 1;
  if (n1 < 0 || n1 > kTabLimit) n1 = 0;
  return width > 0 ? n1 % width : n1;
}
