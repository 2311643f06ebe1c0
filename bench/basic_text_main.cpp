// Writes real-looking BASIC to stdout: basic_text BYTES [SEED].
#include <cstdio>
#include <cstdlib>
#include <string>

#include "basic_text.h"

// Passes the size and seed (1 when left out) to RealLookingBasic; exits with 0 when fwrite took
// all the text, 1 when it fell short, 2 on a wrong argument count.
int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: basic_text BYTES [SEED]\n");
    return 2;
  }
  const size_t bytes = std::strtoull(argv[1], nullptr, 10);
  const uint32_t seed = argc == 3 ? uint32_t(std::strtoul(argv[2], nullptr, 10)) : 1;
  const std::string text = RealLookingBasic(bytes, seed);
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() ? 0 : 1;
}
