#pragma once
#include "core/ports/clock.h"

namespace orv {

// The monotonic counter in nanoseconds and the wall clock, local and UTC.
class RealClock : public Clock {
 public:
  std::int64_t counter() override;
  std::int64_t frequency() override { return 1'000'000'000; }
  LocalInstant localNow() override;
  double unixSeconds() override;
  void sleepUntil(std::int64_t deadline) override;
};

}  // namespace orv
