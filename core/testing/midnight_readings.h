#pragma once
// A fake clock's counter whose local readings straddle a midnight: the first reading is
// the last millisecond of one day, every later one the first millisecond of the next. Code
// that takes the date and the time of day from two readings gets a pair a day out.

#include "core/ports/clock.h"
#include "core/testing/fake_clock.h"

namespace orv {

class MidnightReadings : public Clock {
 public:
  MidnightReadings(FakeClock& counter, CivilDate before, CivilDate after)
      : counter_(counter), before_(before), after_(after) {}

  LocalInstant localNow() override {
    constexpr double kLastMillisecond = (86'400'000.0 - 1.0) / 86'400'000.0;
    return readings_++ == 0 ? LocalInstant{before_, kLastMillisecond} : LocalInstant{after_, 0.0};
  }
  std::int64_t counter() override { return counter_.counter(); }
  std::int64_t frequency() override { return counter_.frequency(); }
  double unixSeconds() override { return counter_.unixSeconds(); }
  void sleepUntil(std::int64_t deadline) override { counter_.sleepUntil(deadline); }

 private:
  FakeClock& counter_;
  CivilDate before_;
  CivilDate after_;
  int readings_ = 0;
};

}  // namespace orv
