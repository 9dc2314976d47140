#pragma once
// Time as the program sees it. Every wait and every time stamp reads this port, so a test
// can run a 14-second start-up in a millisecond with the fake clock.

#include <cstdint>

namespace orv {

struct CivilDate {
  int year = 2000;  // four digits
  int month = 1;    // 1..12
  int day = 1;      // 1..31
};

// The local date and time of day of one instant.
struct LocalInstant {
  CivilDate date;
  double timeOfDay = 0;  // as Clock::timeOfDay
};

class Clock {
 public:
  virtual ~Clock() = default;
  // The high-resolution counter and its counts per second.
  virtual std::int64_t counter() = 0;
  virtual std::int64_t frequency() = 0;
  // The local date and time of day from one reading. Where both are needed for one
  // decision, take them from here: two readings straddle midnight now and then, a whole
  // day apart.
  virtual LocalInstant localNow() = 0;
  // Local time of day as a fraction of a day, 0 <= t < 1, millisecond resolution.
  double timeOfDay() { return localNow().timeOfDay; }
  CivilDate today() { return localNow().date; }
  // UTC now, seconds since 1970 with leap seconds not counted, millisecond resolution:
  // what the sky is computed for, while timeOfDay and today stay the operator's local clock.
  virtual double unixSeconds() = 0;
  // Blocks the calling thread until the counter has reached `deadline` (or returns at once
  // when it already has). Only the event pump and the pacing code call it.
  virtual void sleepUntil(std::int64_t deadline) = 0;
};

}  // namespace orv
