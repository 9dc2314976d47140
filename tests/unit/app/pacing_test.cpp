#include <gtest/gtest.h>

#include <cmath>

#include "program_fixture.h"

namespace orv {
namespace {

double FractionOfSecond(FakeClock& clock) {
  const double seconds = clock.timeOfDay() * 86400.0;
  return seconds - std::floor(seconds);
}

struct PacingTest : ::testing::Test {
  ProgramFixture f;
  void SetUp() override {
    f.clock.setTimeOfDay(0.5 + 0.123 / 86400.0);
    f.startUp();
  }
};

TEST_F(PacingTest, GroupsSettleOnTheHalfSecondMarks) {
  // Fourteen slots take less than a second, so a group that starts early in its second
  // meets a changed rounded second at once; the groups creep earlier until each one ends
  // by waiting for hh:mm:ss.5, and stay there.
  std::vector<double> groupStarts;
  for (int cycle = 0; cycle < 15 * 20; ++cycle) {
    if (f.state.FrameIndex == 0) groupStarts.push_back(FractionOfSecond(f.clock));
    f.program.AppIdle();
  }
  ASSERT_EQ(groupStarts.size(), 20u);
  for (std::size_t i = 12; i < groupStarts.size(); ++i) {
    EXPECT_GE(groupStarts[i], 0.5) << i;
    EXPECT_LT(groupStarts[i], 0.502) << i;
  }
}

TEST_F(PacingTest, SlotsLastOneFrameFromTheirOwnStart) {
  f.state.FrameIndex = 3;
  const std::int64_t start = f.clock.peek();
  f.program.AppIdle();
  EXPECT_EQ(f.clock.peek() - start, f.state.FrameTicks);
  EXPECT_EQ(f.state.FrameIndex, 4);
}

TEST_F(PacingTest, AtOneFrameASecondEveryCycleWaitsForTheSecond) {
  f.state.TargetFps = 1;
  f.state.FrameTicks = f.state.CounterFreq;
  f.program.AppIdle();  // the first second has no predecessor to differ from
  for (int cycle = 0; cycle < 4; ++cycle) {
    f.program.AppIdle();
    EXPECT_EQ(f.state.FrameIndex, 0);
    EXPECT_GE(FractionOfSecond(f.clock), 0.5);
    EXPECT_LT(FractionOfSecond(f.clock), 0.502);
  }
}

TEST_F(PacingTest, LoweredRateMidSecondWaitsOneSlotAndRestartsTheGroup) {
  f.state.FrameIndex = 10;
  f.state.TargetFps = 5;
  f.state.FrameTicks = f.state.CounterFreq / 5;
  const std::int64_t start = f.clock.peek();
  f.program.AppIdle();
  EXPECT_EQ(f.clock.peek() - start, f.state.FrameTicks);
  EXPECT_EQ(f.state.FrameIndex, 0);
}

TEST_F(PacingTest, AnOverrunCycleHandlesInputOnceAndDoesNotWait) {
  f.state.FrameIndex = 2;
  const std::int64_t overrun = f.state.FrameTicks * 3 / 2;
  f.parts.onGrab = [&] { f.clock.advance(overrun); };
  const std::int64_t start = f.clock.peek();
  const int pumpsBefore = f.events.handlingPumps();
  f.program.AppIdle();
  EXPECT_EQ(f.clock.peek() - start, overrun);
  EXPECT_EQ(f.events.handlingPumps() - pumpsBefore, 1);
}

TEST_F(PacingTest, OperatorInputIsHandledBetweenCyclesNeverInside) {
  f.state.FrameIndex = 0;
  bool inCycle = false;
  bool handledInside = false;
  f.parts.onGrab = [&] { inCycle = true; };
  f.events.at(f.clock.peek() + 1000, [&] {
    handledInside = inCycle && !f.parts.called("ReadPositionReplies");
    f.program.StepClick();
  });
  f.program.AppIdle();
  EXPECT_FALSE(handledInside);
  EXPECT_EQ(f.state.NudgeStep, 1);
}

TEST(PacingOnTheClock, TheSecondsWaitEndsAtTheNextHalfSecondMark) {
  // The clock moves on a little at every read, as a real one does; a last cycle that
  // starts a hair before the half-second mark must not sleep through the change it meets.
  struct Case {
    const char* name;
    double fraction;  // of the second at which the last cycle's wait begins
  };
  for (const Case& c : {Case{"early in the second", 0.2}, Case{"just after the mark", 0.501},
                        Case{"straddling the mark", 0.4995}, Case{"a hair before the mark", 0.49999},
                        Case{"late in the second", 0.9}}) {
    ProgramFixture g;
    g.startUp();
    const double second = 43200 + 17;
    g.state.LastSecond = std::llround(second + c.fraction);
    g.state.FrameIndex = g.state.TargetFps - 1;
    // The cycle's own work takes it to the moment the wait begins.
    g.parts.onGrab = [&] {
      g.clock.setTimeOfDay((second + c.fraction) / 86400.0);
      g.clock.setAutoStep(FakeClock::kFrequency / 2000);  // half a millisecond a read
    };
    g.program.AppIdle();
    const double markAfter = std::floor(second + c.fraction - 0.5) + 1.5;
    const double ended = g.clock.timeOfDay() * 86400.0;
    EXPECT_GE(ended, markAfter) << c.name;
    EXPECT_LT(ended, markAfter + 0.005) << c.name;
    EXPECT_EQ(g.state.FrameIndex, 0) << c.name;
  }
}

TEST(PacingOnTheClock, GroupsKeepTheirPhaseAcrossMidnight) {
  ProgramFixture g;
  g.clock.setTimeOfDay((86400 - 20 + 0.123) / 86400.0);
  g.startUp();
  std::vector<double> groupStarts;
  for (int cycle = 0; cycle < 15 * 30; ++cycle) {
    if (g.state.FrameIndex == 0) groupStarts.push_back(FractionOfSecond(g.clock));
    g.program.AppIdle();
  }
  ASSERT_EQ(groupStarts.size(), 30u);
  // Settled on the half-second marks in the seconds before midnight, they stay there after
  // it.
  for (std::size_t i = 12; i < groupStarts.size(); ++i) {
    EXPECT_GE(groupStarts[i], 0.5) << i;
    EXPECT_LT(groupStarts[i], 0.502) << i;
  }
}

TEST(RateDisplay, Formats) {
  struct Case {
    long double rate;
    const char* text;
  };
  for (const Case& c :
       {Case{15.0L, "15.0"}, Case{14.96L, "15.0"}, Case{1234.56L, "1234.6"}, Case{12345.67L, "12346.0"},
        Case{99999.4L, "99999.0"}, Case{123456.0L, "1.2346E+05"}}) {
    EXPECT_EQ(FrameRateText(c.rate), c.text) << static_cast<double>(c.rate);
  }
}

TEST(RateDisplay, SettlesAtTheCycleRate) {
  ProgramFixture f;
  f.startUp();
  for (int cycle = 0; cycle < 400; ++cycle) {
    f.clock.advance(FakeClock::kFrequency / 15);
    f.program.FrameTick();
  }
  EXPECT_EQ(f.display.caption(Control::FrameRate), "15.0");
  // All three stages settle at SmoothDiv times the interval (within the truncation).
  EXPECT_NEAR(static_cast<double>(f.state.Smooth3), 15.0 * (FakeClock::kFrequency / 15), 15.0 * 15);
}

TEST(RateDisplay, StartsFarTooHighAndNeverDividesByZero) {
  ProgramFixture f;
  f.startUp();
  f.program.FrameTick();  // no time has passed: the filter still holds 0
  EXPECT_EQ(f.display.caption(Control::FrameRate), "");
  f.clock.advance(FakeClock::kFrequency / 15);
  f.program.FrameTick();
  EXPECT_GT(std::stod(f.display.caption(Control::FrameRate)), 10000.0);
}

}  // namespace
}  // namespace orv
