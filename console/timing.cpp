// The seconds timer, the delay and the beep, over the BIOS tick count.
#include "console/timing.h"
#include "console/seam.h"
#include "console/traps.h"

#include <cmath>

double ConTimer(Console& c) {
  ConCheckTraps(c);
  return seam::Ticks(c) / pc::kTicksPerSecond;
}

void ConDelay(Console& c, double seconds) {
  ConCheckTraps(c);
  long ticks = std::lround(seconds * pc::kTicksPerSecond);
  if (!(ticks > 0)) return;
  uint32_t last = seam::Ticks(c);
  for (long changes = 0; changes < ticks;) {
    // Sleep to just past the start of the next tick, then count the change.
    double next = double(last + 1) / pc::kTicksPerSecond;
    double wait = next - seam::Seconds(c);
    if (wait < -43200) wait += 86400;  // the tick count passed midnight
    seam::Sleep(c, wait > 0 ? wait + 1e-6 : 1e-6);
    uint32_t now = seam::Ticks(c);
    if (now != last) {
      ++changes;
      last = now;
    }
  }
}

void ConBeep(Console& c, int count) {
  ConCheckTraps(c);
  for (int i = 0; i < count; ++i) seam::Beep(c);
}

void ConPause(Console& c, double seconds) {
  if (seconds > 0) seam::Sleep(c, seconds);
}
