// Real and virtual clocks.
#include "platform/clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/signals.h"

namespace pc {
namespace {

// Provides two clocks behind one interface: one follows the system's time and really waits, the
// other moves only when told to sleep. Now gives seconds since midnight and starts again each day,
// while Elapsed counts on from the clock's creation. Callers get either clock from the two makers
// at the end.
class RealClock : public Clock {
 public:
  double Now() override {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() % 1000000;
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + double(micros) / 1e6;
  }
  double Elapsed() override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }
  // A signal that asks the run to end cuts the sleep short.
  void Sleep(double seconds) override {
    // Written this way round, the test also turns away NaN.
    if (!(seconds > 0)) return;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      const auto left = end - std::chrono::steady_clock::now();
      // The time left is worked out anew each round, so a signal that does not ask for a stop
      // merely interrupts the wait.
      if (left <= std::chrono::steady_clock::duration::zero() || StopSignal() != 0) return;
      const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
      // nanosleep wants the nanoseconds below one billion: 1.5 s becomes 1 and 500000000.
      timespec ts{time_t(ns / 1000000000), long(ns % 1000000000)};
      nanosleep(&ts, nullptr);  // a signal ends it early
    }
  }
  bool IsVirtual() const override { return false; }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

class VirtualClock : public Clock {
 public:
  double Now() override { return now_; }
  double Elapsed() override { return elapsed_; }
  void Sleep(double seconds) override {
    if (!(seconds > 0)) return;
    elapsed_ += seconds;
    const double t = now_ + seconds;
    // From 86399.5, a sleep of 1 gives 0.5; fmod also copes with sleeps longer than a day.
    now_ = t < 86400.0 ? t : std::fmod(t, 86400.0);  // the time of day wraps at midnight
  }
  // Adds step by step instead of multiplying, so the rounding matches that many Sleep calls
  // exactly.
  void SleepTimes(double seconds, uint64_t times) override {
    if (!(seconds > 0)) return;
    double elapsed = elapsed_, now = now_;
    for (; times != 0; --times) {
      elapsed += seconds;
      const double t = now + seconds;
      now = t < 86400.0 ? t : std::fmod(t, 86400.0);
    }
    elapsed_ = elapsed;
    now_ = now;
  }
  bool IsVirtual() const override { return true; }

 private:
  double now_ = 12 * 3600.0;
  double elapsed_ = 0;
};

}  // namespace

std::unique_ptr<Clock> MakeRealClock() { return std::make_unique<RealClock>(); }
std::unique_ptr<Clock> MakeVirtualClock() { return std::make_unique<VirtualClock>(); }

}  // namespace pc
