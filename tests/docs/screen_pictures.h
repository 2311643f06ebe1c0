// The pictures of the README: each screen program run headless on a short key script, on a
// drive C: made for the run, its last screen drawn as an SVG.
#pragma once
#include <string>
#include <vector>

struct ScreenPicture {
  std::string name;     // docs/screens/NAME.svg
  std::string svg;      // the picture the run drew
  int status = 0;       // how the run ended
  int want_status = 0;  // how it should end
  std::string err;      // what it said on stderr
};

// The pictures' names, in the order they are drawn.
std::vector<std::string> ScreenPictureNames();
// Runs every picture's program on a fresh drive C:, disk and print queue of its own, which
// are removed again.
std::vector<ScreenPicture> DrawScreenPictures();
