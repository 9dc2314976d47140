// The local clock's lead on UTC, read off the clock port: what the path file's record times
// are written with, so that they fall on the tracker's clock.

#include "core/local_offset.h"

#include <gtest/gtest.h>

#include "core/testing/fake_clock.h"

namespace orv {
namespace {

TEST(LocalOffset, IsTheLocalClockLessUtcToTheMinute) {
  struct Case {
    const char* zone;
    double timeOfDay;
    double offsetSeconds;
    double secondsLater;  // the clock runs on this far before it is read
  };
  const Case cases[] = {
      {"UTC at noon", 0.5, 0, 0},
      {"Mountain standard, evening", 20.0 / 24, -7 * 3600.0, 0},
      {"Nepal, a quarter-hour zone", 9.0 / 24, 5 * 3600.0 + 45 * 60.0, 0},
      {"Kiribati, fourteen hours ahead", 1.0 / 24, 14 * 3600.0, 0},
      {"Baker Island, twelve behind", 23.0 / 24, -12 * 3600.0, 0},
      // The fake date stays while the time of day wraps past midnight, as a date read just
      // before midnight and a time read just after would be.
      {"Central European, past midnight", 1.0 - 5.0 / 86400, 3600.0, 10},
      {"Hawaii, past midnight", 1.0 - 5.0 / 86400, -10 * 3600.0, 10},
  };
  for (const Case& c : cases) {
    FakeClock clock{c.timeOfDay, {2026, 3, 29}};
    clock.setUtcOffsetSeconds(c.offsetSeconds);
    clock.advanceSeconds(c.secondsLater);
    EXPECT_EQ(LocalOffsetSeconds(clock), static_cast<long>(c.offsetSeconds)) << c.zone;
  }
}

}  // namespace
}  // namespace orv
