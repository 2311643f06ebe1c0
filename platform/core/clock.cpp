// Real and virtual clocks.
#include "platform/core/clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/core/signals.h"

namespace pc {
namespace {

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
    if (!(seconds > 0)) return;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      const auto left = end - std::chrono::steady_clock::now();
      if (left <= std::chrono::steady_clock::duration::zero() || StopSignal() != 0) return;
      const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
      timespec ts{time_t(ns / 1000000000), long(ns % 1000000000)};
      nanosleep(&ts, nullptr);  // a signal ends it early
    }
  }
  bool IsVirtual() const override { return false; }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// x + step, rounded as a double addition rounds it, n times over, for x >= 0 and step > 0;
// the sums stop below limit: one that reaches it is wrap(sum). Within a binade every sum moves
// x by the same multiple of its ulp, so the steps that stay there are taken at once; the
// steps that leave it, and any step that falls halfway between two doubles, one at a time.
template <typename Wrap>
double AddTimes(double x, double step, uint64_t n, double limit, Wrap wrap) {
  while (n != 0) {
    if (x < step || x >= limit) {  // near zero the binades are narrow; past the limit, as it is
      const double t = x + step;
      x = t < limit ? t : wrap(t);
      --n;
      continue;
    }
    int e = 0;
    std::frexp(x, &e);  // x in [2^(e-1), 2^e)
    const double ulp = std::ldexp(1.0, e - 53);
    const double top = std::min(std::ldexp(1.0, e), limit);
    const double q = step / ulp;  // exact: a power of two apart
    const double whole = std::nearbyint(q);
    if (whole == 0) return x;  // each sum rounds back to x
    uint64_t k = 0;
    if (q - std::floor(q) != 0.5) {
      const uint64_t room = uint64_t((top - x) / ulp);  // exact: both are multiples of ulp
      k = std::min<uint64_t>(n, (room - 1) / uint64_t(whole));
    }
    if (k == 0) {
      const double t = x + step;
      x = t < limit ? t : wrap(t);
      --n;
      continue;
    }
    x += double(k) * whole * ulp;  // exact: a multiple of ulp below top
    n -= k;
  }
  return x;
}

class VirtualClock : public Clock {
 public:
  double Now() override { return now_; }
  double Elapsed() override { return elapsed_; }
  void Sleep(double seconds) override {
    if (!(seconds > 0)) return;
    elapsed_ += seconds;
    const double t = now_ + seconds;
    now_ = t < 86400.0 ? t : std::fmod(t, 86400.0);  // the time of day wraps at midnight
  }
  void SleepTimes(double seconds, uint64_t times) override {
    if (!(seconds > 0)) return;
    elapsed_ = AddTimes(elapsed_, seconds, times, INFINITY, [](double t) { return t; });
    now_ = AddTimes(now_, seconds, times, 86400.0, [](double t) { return std::fmod(t, 86400.0); });
  }
  bool IsVirtual() const override { return true; }

 private:
  double now_ = 12 * 3600.0;
  double elapsed_ = 0;
};

}  // namespace

int64_t CoarseMonotonicNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
  return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

std::unique_ptr<Clock> MakeRealClock() { return std::make_unique<RealClock>(); }
std::unique_ptr<Clock> MakeVirtualClock() { return std::make_unique<VirtualClock>(); }

}  // namespace pc
