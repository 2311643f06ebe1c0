// The catalogue of frame styles, shadow kinds and title places.
#pragma once
#include <string>

// Frame styles 0-16: six characters each (top-left, top-right, bottom-left, bottom-right corner,
// vertical side, horizontal side), in code page 437.
constexpr int kFrameStyleCount = 17;
// The frame string of a style; "" for a number outside 0-16.
std::string FrameStyleString(int style);

// Shadow kinds 0-10: odd kinds on the left, even kinds on the right.
enum ShadowKind {
  kShadowFlat = 0,
  kShadowReattrLeft = 1,
  kShadowReattrRight = 2,
  kShadowSolidLeft = 3,
  kShadowSolidRight = 4,
  kShadowLightLeft = 5,
  kShadowLightRight = 6,
  kShadowMediumLeft = 7,
  kShadowMediumRight = 8,
  kShadowHeavyLeft = 9,
  kShadowHeavyRight = 10,
};
constexpr int kShadowKindCount = 11;
// The name the demonstration shows for a kind ("Flat", "Reattribute", "Solid", "Light Hatch",
// "Medium Hatch", "Heavy Hatch"); "" outside 0-10.
std::string ShadowKindName(int kind);
// The character a shadow kind fills its cells with: 0 for kinds 0-2 (0 and 1-2 keep the
// characters), 219, 176, 177 or 178 for the block kinds.
int ShadowCharacter(int kind);

// Title places of TitleWindow.
enum TitlePlace {
  kTitleTopLeft = 1,
  kTitleTopCentre = 2,
  kTitleTopRight = 3,
  kTitleBottomLeft = 4,
  kTitleBottomCentre = 5,
  kTitleBottomRight = 6,
};
