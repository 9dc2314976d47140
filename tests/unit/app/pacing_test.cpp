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
