// The seconds timer, the delay and the beep, over the BIOS tick count.
#include "console/timing.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

TEST(ConDelay, CountsTicks) {
  struct Case { double seconds; long ticks; } cases[] = {{0.5, 9}, {0, 0}, {1.0, 18}, {0.02, 0}};
  for (const Case& k : cases) {
    Rig rig;
    uint32_t before = rig.m().Ticks();
    ConDelay(rig.c(), k.seconds);
    EXPECT_EQ(long(rig.m().Ticks() - before), k.ticks) << k.seconds;
  }
}

TEST(ConTimer, IsTheTickCountInSeconds) {
  Rig rig;  // the virtual clock starts at noon
  double t = ConTimer(rig.c());
  EXPECT_NEAR(t, 43200.0, 0.06);
  EXPECT_EQ(rig.m().memory().Dword(0x40, 0x6C), uint32_t(43200 * pc::kTicksPerSecond));
}

TEST(ConBeep, SoundsAndWaitsEightTicks) {
  Rig rig;
  uint32_t before = rig.m().Ticks();
  ConBeep(rig.c(), 2);
  EXPECT_EQ(rig.m().beeps(), 2);
  EXPECT_GE(rig.m().Ticks() - before, 15u);
}

}  // namespace
