#include "mount/port/line_pacer.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using namespace std::chrono_literals;
using TimePoint = LinePacer::TimePoint;

TEST(LineBytesPerSecond, CountsStartParityAndStopBits) {
  struct Case {
    int baud, data;
    char parity;
    int stop;
    double expected;
  } cases[] = {
      {9600, 8, 'N', 1, 960.0},
      {9600, 7, 'E', 1, 960.0},
      {9600, 8, 'N', 2, 9600.0 / 11},
      {19200, 8, 'O', 1, 19200.0 / 11},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(LineBytesPerSecond(c.baud, c.data, c.parity, c.stop), c.expected) << c.baud << c.parity;
}

// At 1000 bytes a second with a 10 ms lead, an idle line takes ten bytes at once and then
// one more per millisecond: never more than the line carries plus the lead.
TEST(LinePacer, NeverRunsAheadOfTheLineByMoreThanTheLead) {
  LinePacer pacer(1000.0, 10ms);
  const TimePoint t0{1s};
  EXPECT_EQ(pacer.allowance(t0), 10u);
  pacer.sent(10, t0);
  EXPECT_EQ(pacer.allowance(t0), 0u);
  EXPECT_EQ(pacer.allowance(t0 + 3ms), 3u);
  EXPECT_EQ(pacer.whenAllowed(4, t0), t0 + 4ms);
  EXPECT_EQ(pacer.lineFreeAt(), t0 + 10ms);

  std::size_t total = 10;
  TimePoint now = t0;
  for (int step = 0; step < 1000; ++step) {
    now += 1ms;
    const std::size_t n = pacer.allowance(now);
    pacer.sent(n, now);
    total += n;
  }
  // One second later: one second's worth plus the lead.
  EXPECT_EQ(total, 1010u);
}

TEST(LinePacer, IdleTimeIsNotSavedUp) {
  LinePacer pacer(1000.0, 10ms);
  const TimePoint t0{1s};
  pacer.sent(5, t0);
  EXPECT_EQ(pacer.allowance(t0 + 60s), pacer.maxAllowance());
  EXPECT_EQ(pacer.maxAllowance(), 10u);
}

}  // namespace
}  // namespace orv
