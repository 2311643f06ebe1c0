// The frame strings, shadow names and shadow characters of the catalogue.
#include "toolkit/frames.h"

#include <array>

namespace {

constexpr std::array<const char*, kFrameStyleCount> kFrames = {
    "      ",
    "\xDA\xBF\xC0\xD9\xB3\xC4",  // single
    "\xC9\xBB\xC8\xBC\xBA\xCD",  // double
    "\xD5\xB8\xD4\xBE\xB3\xCD",  // single sides, double top and bottom
    "\xD6\xB7\xD3\xBD\xBA\xC4",  // double sides, single top and bottom
    "\xDB\xDB\xDB\xDB\xDB\xDB",
    "\xB0\xB0\xB0\xB0\xB0\xB0",
    "\xB1\xB1\xB1\xB1\xB1\xB1",
    "\xB2\xB2\xB2\xB2\xB2\xB2",
    "\xC2\xC2\xC0\xD9\xB3\xC4",  // top corners join a line above
    "\xCB\xCB\xC8\xBC\xBA\xCD",
    "\xD1\xD1\xD4\xBE\xB3\xCD",
    "\xD2\xD2\xD3\xBD\xBA\xC4",
    "\xC3\xB4\xC0\xD9\xB3\xC4",  // top corners join the sides of an enclosing frame
    "\xCC\xB9\xC8\xBC\xBA\xCD",
    "\xC6\xB5\xD4\xBE\xB3\xCD",
    "\xC7\xB6\xD3\xBD\xBA\xC4",
};

constexpr std::array<const char*, 6> kShadowNames = {
    "Flat", "Reattribute", "Solid", "Light Hatch", "Medium Hatch", "Heavy Hatch"};

}  // namespace

std::string FrameStyleString(int style) {
  if (style < 0 || style >= kFrameStyleCount) return "";
  return kFrames[size_t(style)];
}

std::string ShadowKindName(int kind) {
  if (kind < 0 || kind >= kShadowKindCount) return "";
  return kShadowNames[size_t((kind + 1) / 2)];
}

int ShadowCharacter(int kind) {
  static constexpr int kBlocks[] = {0, 0, 219, 176, 177, 178};
  if (kind < 0 || kind >= kShadowKindCount) return 0;
  return kBlocks[(kind + 1) / 2];
}
