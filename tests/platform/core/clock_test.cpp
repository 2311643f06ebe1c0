// The virtual clock: many sleeps at once land where as many single sleeps land, bit for bit.
#include "platform/core/clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// Two clocks alike, one asked for the sleeps one by one, the other for all of them at once.
void ExpectSameAsOneByOne(double before, double step, uint64_t times) {
  auto one = pc::MakeVirtualClock(), all = pc::MakeVirtualClock();
  one->Sleep(before);
  all->Sleep(before);
  for (uint64_t i = 0; i < times; ++i) one->Sleep(step);
  all->SleepTimes(step, times);
  EXPECT_EQ(one->Elapsed(), all->Elapsed()) << before << " + " << step << " x " << times;
  EXPECT_EQ(one->Now(), all->Now()) << before << " + " << step << " x " << times;
}

TEST(VirtualClock, SleepTimesLandsWhereTheSingleSleepsLand) {
  struct Case {
    double before, step;
    uint64_t times;
  } cases[] = {
      {0, 0.00001, 3'000'000},       // from zero up through many binades
      {0, 0.001, 100'000},           // the keyboard test's step
      {43'190, 0.00001, 2'000'000},  // the time of day passes midnight
      {0, 0.1, 1'000'000},           // past midnight ten times over, elapsed far beyond a day
      {1e-300, 0.00001, 10},         // a tiny start
      {1e9, 0.00001, 1000},          // a step too small to move a large elapsed time at all
      {0, 0.75, 300'000},            // a step that is a sum of powers of two
      {0.1, 3.0 / 7.0, 200'000},
      {1.0 + std::ldexp(1.0, -52), std::ldexp(1.5, -52), 1001},  // each sum halfway: ties to even
  };
  for (const Case& k : cases) ExpectSameAsOneByOne(k.before, k.step, k.times);
  std::mt19937_64 random(17);
  for (int i = 0; i < 200; ++i) {
    const double before = std::uniform_real_distribution<double>(0, 90'000)(random);
    const double step = std::ldexp(std::uniform_real_distribution<double>(1, 2)(random), -int(random() % 30));
    ExpectSameAsOneByOne(before, step, random() % 20'000);
  }
}

}  // namespace
