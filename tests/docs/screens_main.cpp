// Writes the README's pictures: screens DIR draws each as DIR/NAME.svg (scripts/screens).
#include <cstdio>
#include <fstream>
#include <string>

#include "docs/screen_pictures.h"

// Returns 2 for a wrong command line and 1 if at least one picture failed. A failure does not stop
// the loop, so the remaining pictures are still written.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: screens DIR\n");
    return 2;
  }
  int status = 0;
  for (const ScreenPicture& p : DrawScreenPictures()) {
    const std::string path = std::string(argv[1]) + "/" + p.name + ".svg";
    if (p.status != p.want_status || p.svg.empty()) {
      std::fprintf(stderr, "screens: %s ended with status %d, not %d: %s\n", p.name.c_str(), p.status, p.want_status,
                   p.err.c_str());
      status = 1;
      continue;
    }
    std::ofstream f(path, std::ios::binary);
    f << p.svg;
    // Closed before the test, because buffered data may reach the disk only now and a full disk
    // would otherwise go unnoticed.
    f.close();
    if (!f) {
      std::fprintf(stderr, "screens: %s could not be written\n", path.c_str());
      status = 1;
      continue;
    }
    std::printf("%s\n", path.c_str());
  }
  return status;
}
