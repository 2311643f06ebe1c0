// What every fuzz harness shares: a property that does not hold ends the run as a finding.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>

// Prints what went wrong and aborts, so the fuzzer keeps the input as a finding.
#define FUZZ_CHECK(cond, what)                                                   \
  do {                                                                           \
    if (!(cond)) {                                                               \
      std::fprintf(stderr, "property broken: %s (%s)\n", #cond, std::string(what).c_str()); \
      std::abort();                                                              \
    }                                                                            \
  } while (0)
