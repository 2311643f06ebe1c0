// The PC's clock: the host's local time of day, or a virtual clock in the headless mode.
#pragma once
#include <cstdint>
#include <memory>

namespace pc {

constexpr double kTicksPerSecond = 18.20648193359375;
constexpr uint32_t kTicksPerDay = 0x1800B0;

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since local midnight.
  virtual double Now() = 0;
  // Seconds since the clock was made; never wraps, so it measures how long something lasts.
  virtual double Elapsed() = 0;
  // Lets time pass; the real clock sleeps, the virtual one advances at once.
  virtual void Sleep(double seconds) = 0;
  // Sleep(seconds) that many times over, with the same result.
  virtual void SleepTimes(double seconds, uint64_t times) {
    if (!(seconds > 0)) return;
    for (; times != 0; --times) Sleep(seconds);
  }
  virtual bool IsVirtual() const = 0;
  uint32_t Ticks() { return uint32_t(Now() * kTicksPerSecond) % kTicksPerDay; }
};

// Nanoseconds of the host's coarse monotonic clock (a few milliseconds' steps): the cheapest
// reading, for holds measured in tens of milliseconds.
int64_t CoarseMonotonicNs();

std::unique_ptr<Clock> MakeRealClock();
// Starts at 12:00:00.
std::unique_ptr<Clock> MakeVirtualClock();

}  // namespace pc
