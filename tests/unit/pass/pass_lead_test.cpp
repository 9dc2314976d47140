#include "pass/pass_lead.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <numbers>
#include <ostream>

#include "pass/pass_tracker.h"
#include "pass_fixture.h"

namespace orv {
namespace {

using testing::PassFixture;
using testing::PassRecord;
using testing::TimeOfDay;

constexpr long At2015_30 = (20 * 60 + 15) * 60 + 30;
constexpr int Fps = 15;

double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// A path that bends, so that taking the wrong record pair shows: record k (from 0) at
// 20:15:30 + k s.
double PathDec(double k) { return 10.0 + 0.2 * k + 0.003 * k * k; }
double PathRA(double k) { return 6.0 + 0.004 * k - 0.00002 * k * k; }

class LeadTest : public PassFixture {
 protected:
  LeadTest() {
    std::vector<PassRecord> records;
    for (int k = 0; k < 200; ++k) records.push_back({PathRA(k), PathDec(k), 40.0});
    SetRecords(At2015_30, records);
    state.TargetFps = Fps;
  }
  // The frame cycle's frame `frame` of the second that starts at 20:15:30 + `second`:
  // frame 0 at half past, the rest a fifteenth of a second apart.
  PassStep Frame(int second, int frame) {
    clock.setTimeOfDay(TimeOfDay(20, 15, 30 + second + 0.5 + static_cast<double>(frame) / Fps));
    state.FrameIndex = frame;
    return TrackPassStep(ctx);
  }
  // Where the records put the satellite at `secondsAfter` 20:15:30, between the two
  // records around that time.
  static double RecordsDec(double secondsAfter) {
    const double k = std::floor(secondsAfter);
    return PathDec(k) + (PathDec(k + 1) - PathDec(k)) * (secondsAfter - k);
  }
  static double RecordsRA(double secondsAfter) {
    const double k = std::floor(secondsAfter);
    return PathRA(k) + (PathRA(k + 1) - PathRA(k)) * (secondsAfter - k);
  }
};

// Every frame's target is the records' position at the frame's time plus the lead, for
// any lead, across the records the frames of one second reach.
class LeadTargetTest : public LeadTest, public ::testing::WithParamInterface<double> {};

TEST_P(LeadTargetTest, TargetIsTheRecordsPositionLeadSecondsAhead) {
  state.Lead = GetParam();
  ASSERT_EQ(FindPassStart(ctx), PassStart::Found);
  for (int second = 20; second < 23; ++second) {
    for (int frame = 0; frame < Fps; ++frame) {
      ASSERT_EQ(Frame(second, frame), PassStep::GoesOn);
      const double at = second + 0.5 + static_cast<double>(frame) / Fps + GetParam();
      EXPECT_NEAR(state.ObjDecDeg, RecordsDec(at), 1e-9) << second << " " << frame;
      EXPECT_NEAR(state.ObjRAHours, RecordsRA(at), 1e-9) << second << " " << frame;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Leads, LeadTargetTest, ::testing::Values(1.5, 0.0, 0.7, 2.3, 3.96, -1.2));

// With the delivery time added the target is as far ahead as the lead and that time
// together; without, the delivery time changes nothing.
TEST_F(LeadTest, TheDeliveryTimeIsAddedToTheLeadOnlyWhenAsked) {
  for (const bool add : {false, true}) {
    state.AddDelivery = add;
    state.DeliverySeconds = 0.07;
    state.PassIndex = 0;
    ASSERT_EQ(FindPassStart(ctx), PassStart::Found);
    for (int frame = 0; frame < Fps; ++frame) {
      ASSERT_EQ(Frame(20, frame), PassStep::GoesOn);
      const double at = 20.5 + static_cast<double>(frame) / Fps + 1.5 + (add ? 0.07 : 0.0);
      EXPECT_NEAR(state.ObjDecDeg, RecordsDec(at), 1e-9) << add << " " << frame;
      EXPECT_NEAR(state.ObjRAHours, RecordsRA(at), 1e-9) << add << " " << frame;
    }
    EXPECT_EQ(AimText(state), add ? "lead 1.50 s + 0.07 s line" : "lead 1.50 s");
  }
}

TEST_F(LeadTest, ALeadChangedWithinASecondMovesTheTargetAtOnce) {
  ASSERT_EQ(FindPassStart(ctx), PassStart::Found);
  ASSERT_EQ(Frame(20, 0), PassStep::GoesOn);
  MoveLead(state, 0.4);
  ASSERT_EQ(Frame(20, 6), PassStep::GoesOn);
  EXPECT_NEAR(state.ObjDecDeg, RecordsDec(20.5 + 6.0 / Fps + 1.9), 1e-9);
}

struct MoveCase {
  double from, by, to;
};

class MoveLeadTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveLeadTest, StepsAreExactAndBounded) {
  TrackerState state;
  state.Lead = GetParam().from;
  MoveLead(state, GetParam().by);
  EXPECT_DOUBLE_EQ(state.Lead, GetParam().to);
}

INSTANTIATE_TEST_SUITE_P(Steps, MoveLeadTest,
                         ::testing::Values(MoveCase{1.5, 0.1, 1.6}, MoveCase{1.5, -0.1, 1.4},
                                           MoveCase{1.5, 1.0, 2.5}, MoveCase{0.3, -1.0, -0.7},
                                           MoveCase{9.5, 1.0, MaxLead}, MoveCase{-4.95, -0.1, MinLead}));

// The closed loop on a straight path, with the mount reaching each goto `lag` seconds
// after it is sent and the satellite `ahead` seconds further along than predicted and
// `across` degrees beside its track. The picture's axes lie along RA and Dec (a polar
// mount, both signs +1), so the error is the satellite's offset from where the mount
// points, on the sky.
struct LoopCase {
  const char* name;
  bool learn;
  double lag, ahead, across;
};

std::ostream& operator<<(std::ostream& os, const LoopCase& c) { return os << c.name; }

class LearntLeadTest : public PassFixture, public ::testing::WithParamInterface<LoopCase> {
 protected:
  static constexpr double DecRate = 0.3;  // degrees a second
  static constexpr double RARate = 0.01;  // hours a second
  static constexpr double Dec0 = 20.0, RA0 = 4.0;

  LearntLeadTest() {
    std::vector<PassRecord> records;
    for (int k = 0; k < 300; ++k) records.push_back({RA0 + RARate * k, Dec0 + DecRate * k, 40.0});
    SetRecords(At2015_30, records);
    state.TargetFps = Fps;
    state.HSign = state.VSign = 1;
    state.LearnLead = GetParam().learn;
    state.StarLocked = true;
  }

  // The satellite at `t` seconds after 20:15:30, pushed `across` degrees to the left of
  // its motion.
  void Satellite(double t, double& ra, double& dec) const {
    dec = Dec0 + DecRate * t;
    ra = RA0 + RARate * t;
    const double c = std::cos(Radians(dec));
    const double vx = RARate * 15 * c, vy = DecRate;
    const double speed = std::hypot(vx, vy);
    ra += -vy / speed * GetParam().across / 15 / c;
    dec += vx / speed * GetParam().across;
  }

  // Runs `seconds` of frames; returns the largest offset of the satellite from where the
  // mount points over the last ten seconds, in degrees.
  double Run(int seconds) {
    const int lagFrames = static_cast<int>(std::lround(GetParam().lag * Fps));
    std::deque<std::pair<double, double>> sent;
    double worst = 0;
    for (int second = 10; second < 10 + seconds; ++second) {
      for (int frame = 0; frame < Fps; ++frame) {
        const double t = second + 0.5 + static_cast<double>(frame) / Fps;
        std::pair<double, double> aim{state.ObjRAHours, state.ObjDecDeg};
        // The goto of frame n reaches the mount at frame n + lagFrames.
        if (static_cast<int>(sent.size()) >= lagFrames) aim = sent[sent.size() - lagFrames];
        double ra = 0, dec = 0;
        Satellite(t + GetParam().ahead, ra, dec);
        state.ErrRA = (ra - aim.first) * 15 * std::cos(Radians(dec));
        state.ErrDec = dec - aim.second;
        if (second >= 10 + seconds - 10) worst = std::max(worst, std::hypot(state.ErrRA, state.ErrDec));
        clock.setTimeOfDay(TimeOfDay(20, 15, 30 + t));
        state.FrameIndex = frame;
        EXPECT_EQ(TrackPassStep(ctx), PassStep::GoesOn);
        sent.emplace_back(state.ObjRAHours, state.ObjDecDeg);
      }
    }
    return worst;
  }
};

TEST_P(LearntLeadTest, LeadTakesTheAlongTrackErrorAndTheSumsWhatLiesAcross) {
  ASSERT_EQ(FindPassStart(ctx), PassStart::Found);
  state.AutoGuide = true;
  const double worst = Run(120);
  // Either way the correction holds the satellite: well under a pixel (0.5') at the end.
  EXPECT_LT(worst * 60, 0.05);
  if (!GetParam().learn) {
    EXPECT_DOUBLE_EQ(state.Lead, DefaultLead);
    return;
  }
  // The loop settles with the target flying lag + ahead seconds before the clock; after
  // 100 s, twenty time constants, what is left of the first 0.5-1.3 s to learn is far below
  // the millisecond asked here.
  EXPECT_NEAR(state.Lead, GetParam().lag + GetParam().ahead, 1e-3);
  // What the sums still hold lies across the track: as large as the offset put there.
  const double gain = state.FocalScale * 0.01;
  const double c = std::cos(Radians(state.SegDec0));
  const double held = std::hypot(gain * 15 * state.RAErrSum * state.DecScale * c, gain * state.DecErrSum);
  EXPECT_NEAR(held, GetParam().across, 0.1 * GetParam().across + 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Loops, LearntLeadTest,
                         ::testing::Values(LoopCase{"MountLag", true, 0.8, 0.0, 0.0},
                                           LoopCase{"PredictionLate", true, 0.4, 1.2, 0.0},
                                           LoopCase{"PredictionEarly", true, 0.4, -0.6, 0.0},
                                           LoopCase{"LagAndCrossTrack", true, 0.8, 0.5, 0.05},
                                           LoopCase{"NotLearnt", false, 0.8, 0.5, 0.05}),
                         [](const auto& info) { return std::string(info.param.name); });

// The lead is learnt only from the satellite held near the boresight: an object being
// chased far along the track, or a lock lost, leaves it where it is, and the sums alone,
// bounded, answer for the correction.
struct GuardCase {
  const char* name;
  bool locked;
  double offSeconds;  // the object's offset along the track, as a time
  bool learns;
};

std::ostream& operator<<(std::ostream& os, const GuardCase& c) { return os << c.name; }

class LeadGuardTest : public LeadTest, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(LeadGuardTest, LearnsOnlyFromTheSatelliteHeld) {
  ASSERT_EQ(FindPassStart(ctx), PassStart::Found);
  ASSERT_EQ(Frame(20, 0), PassStep::GoesOn);
  state.HSign = state.VSign = 1;
  state.AutoGuide = true;
  state.LearnLead = true;
  state.StarLocked = GetParam().locked;
  const double c = std::cos(Radians(state.SegDec0));
  for (int frame = 1; frame < Fps; ++frame) {
    state.ErrRA = GetParam().offSeconds * (state.SegRA1 - state.SegRA0) * 15 * c;
    state.ErrDec = GetParam().offSeconds * (state.SegDec1 - state.SegDec0);
    ASSERT_EQ(Frame(20, frame), PassStep::GoesOn);
  }
  EXPECT_EQ(state.Lead != DefaultLead, GetParam().learns) << state.Lead;
}

INSTANTIATE_TEST_SUITE_P(Objects, LeadGuardTest,
                         ::testing::Values(GuardCase{"HeldNearTheBoresight", true, 0.3, true},
                                           GuardCase{"ChasedFarAlongTheTrack", true, 2.0, false},
                                           GuardCase{"ChasedFarBehind", true, -1.0, false},
                                           GuardCase{"LockLost", false, 0.3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LeadTest, AlongTrackErrorIsATimeAlongTheMotion) {
  ASSERT_EQ(FindPassStart(ctx), PassStart::Found);
  ASSERT_EQ(Frame(20, 0), PassStep::GoesOn);
  state.HSign = state.VSign = 1;
  // The satellite 0.25 s further along the segment than the boresight.
  const double c = std::cos(Radians(state.SegDec0));
  state.ErrRA = 0.25 * (state.SegRA1 - state.SegRA0) * 15 * c;
  state.ErrDec = 0.25 * (state.SegDec1 - state.SegDec0);
  const TrackSplit split = SplitAlongTrack(state);
  ASSERT_TRUE(split.split);
  EXPECT_NEAR(split.seconds, 0.25, 1e-12);
  // An offset square to the motion has no along-track part.
  const double vx = state.ErrRA, vy = state.ErrDec;
  state.ErrRA = -vy;
  state.ErrDec = vx;
  EXPECT_NEAR(SplitAlongTrack(state).seconds, 0, 1e-12);
  state.ErrRA = vx;
  state.ErrDec = vy;
  // With the picture's RA axis reversed, the same star offset points back along the track.
  state.HSign = -1;
  state.ErrRA = -state.ErrRA;
  EXPECT_NEAR(SplitAlongTrack(state).seconds, 0.25, 1e-12);
}

}  // namespace
}  // namespace orv
