#include "pass/pass_summary.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

constexpr double kSecond = 1.0 / 86400.0;

TEST(PassSummary, CountsTheLockAndTheOffsetOfLockedFramesOnly) {
  TrackerState state;
  state.RefRA = 160;
  state.RefDec = 120;
  BeginPassSummary(state, 1.0 - 100 * kSecond);  // the pass goes on over midnight
  struct Frame {
    bool locked;
    double x, y;
  } const frames[] = {
      {true, 163, 124},  // 5 px off
      {true, 160, 120},  // on the boresight
      {false, 300, 10},  // lost: its place does not count
      {true, 160, 119},  // 1 px off
  };
  for (const Frame& f : frames) {
    state.StarLocked = state.StarFollowed = f.locked;
    state.StarX = f.x;
    state.StarY = f.y;
    CountTrackedFrame(state);
  }
  // RMS of 5, 0 and 1 px: sqrt(26 / 3) = 2.94.
  EXPECT_EQ(
      PassSummaryText(state, 152 * kSecond),
      "Pass over: tracked 4 min 12 s; the lock held in 75 % of 4 frames; offset from the boresight while "
      "locked: RMS 2.9 px, largest 5.0 px.");
}

TEST(PassSummary, APassNeverLockedSaysSo) {
  TrackerState state;
  BeginPassSummary(state, 0.5);
  state.StarLocked = true;  // a box just placed, its star not found yet
  CountTrackedFrame(state);
  EXPECT_EQ(PassSummaryText(state, 0.5 + 9 * kSecond), "Pass over: tracked 9 s; the lock never held.");
}

TEST(PassSummary, DurationsReadAsPeopleSayThem) {
  struct Case {
    double seconds;
    const char* text;
  } const cases[] = {
      {0, "0 s"},    {59.4, "59 s"},      {60, "1 min"}, {111, "1 min 51 s"}, {3599, "59 min 59 s"},
      {3600, "1 h"}, {7529, "2 h 5 min"}, {-3, "0 s"},
  };
  for (const Case& c : cases) EXPECT_EQ(DurationText(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace orv
