/*
 * Drives a pass from its search to its last goto on a fake clock. FindPassStart picks a record and
 * sets the start time and first target, PassStarted compares that time with the clock, and
 * TrackPassStep then computes one target per frame. Frame 0 selects the current record and loads a
 * segment between two later records; the other frames move along that segment. Records, clock and
 * tracker state are set by hand, so each test must fill the tables before it searches and search
 * before it steps.
 */
#include "pass/pass_tracker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <string>

#include "mount/coord_text.h"
#include "pass/path_file.h"
#include "pass_fixture.h"

namespace orv {
namespace {

using testing::PassFixture;
using testing::PassRecord;
using testing::TimeOfDay;

// This is 72930 s after midnight. Record 1 lies here in most tests, so record i is at 20:15:30
// plus i - 1 seconds.
constexpr long At2015_30 = (20 * 60 + 15) * 60 + 30;

// The shared steps of the tests: fill the tables, Arm, then step. The tracker has no time of its
// own here, so a test can repeat, skip or hold a moment just by the times it passes.
class PassTrackerTest : public PassFixture {
 protected:
  // Call it after the tables are filled, since the search reads them. A second call starts a new
  // search over whatever the tables hold then.
  void Arm() { start = FindPassStart(ctx); }
  // Clock and frame number are set apart from each other, and both before the step that reads
  // them. A test can therefore hold the clock still while the frames go on.
  PassStep StepAt(double timeOfDay, int frame) {
    clock.setTimeOfDay(timeOfDay);
    state.FrameIndex = frame;
    return TrackPassStep(ctx);
  }
  // The whole-second step of the frame cycle, at `secondsAfter` seconds after 20:15:30.
  PassStep SecondStep(double secondsAfter) { return StepAt(TimeOfDay(20, 15, 30 + secondsAfter), 0); }
  PassStart start = PassStart::None;  // what the last Arm found
};

// --- the search for the pick-up record ---

TEST_F(PassTrackerTest, SearchTakesTheRADifferenceTheShortWayThroughZeroHours) {
  std::vector<PassRecord> records;
  // RA goes from 23.95 h in record 1 to 0.05 h in record 6. A plain subtraction gives -23.9 h, and
  // with Dec falling too record 1 would be passed over; the short way is +0.1 h, so it is kept.
  for (int k = 0; k < 10; ++k) records.push_back({std::fmod(23.95 + 0.02 * k, 24.0), 40.0 - 0.1 * k});
  SetRecords(At2015_30, records);
  ASSERT_NEAR(state.PassRA[6], 0.05, 1e-9);
  Arm();
  EXPECT_EQ(start, PassStart::Found);
  EXPECT_EQ(state.PassIndex, 1);
  EXPECT_EQ(state.ObjRA, FormatRA(23.95));
  EXPECT_EQ(state.ObjDec, FormatDec(40.0));
}

TEST_F(PassTrackerTest, SearchPassesOverRecordsWhereRAAndDecBothFall) {
  // RA and Dec fall until record 7, then RA rises: five records ahead of record 5 the
  // RA is higher, so the satellite is picked up there.
  const std::vector<double> ra = {5.0, 4.9, 4.8, 4.7, 4.6, 4.5, 4.4, 4.5, 4.6, 4.7, 4.8, 4.9, 5.0, 5.1};
  std::vector<PassRecord> records;
  for (std::size_t k = 0; k < ra.size(); ++k) records.push_back({ra[k], 30.0 - 0.5 * static_cast<double>(k)});
  SetRecords(At2015_30, records);
  Arm();
  EXPECT_EQ(start, PassStart::Found);
  // Record 4 is still passed over, as its RA of 4.7 h is above the 4.6 h of record 9. Record 5 has
  // 4.6 h against 4.7 h in record 10, so the search stops there, four seconds after record 1.
  EXPECT_EQ(state.PassIndex, 5);
  EXPECT_DOUBLE_EQ(state.PassStart, TimeOfDay(20, 15, 34));
  EXPECT_EQ(state.ObjRA, FormatRA(4.6));
  EXPECT_EQ(state.ObjDec, FormatDec(28.0));
  EXPECT_EQ(state.FrameIndex, 0);
}

TEST_F(PassTrackerTest, SearchPassesOverAnUnchangedDecWhileRAFalls) {
  std::vector<PassRecord> records;
  // RA falls all along, so Dec alone decides. Records 1 to 5 hold 10.0 degrees and record 6 is the
  // first above it, at 10.1.
  for (int k = 0; k < 12; ++k) records.push_back({6.0 - 0.01 * k, k < 4 ? 10.0 : 10.0 + 0.1 * (k - 4)});
  SetRecords(At2015_30, records);
  Arm();
  // Record i is passed over while Dec(i + 5) equals Dec(i); from record 1 on Dec(6) is
  // already higher, so the search stops at once.
  EXPECT_EQ(state.PassIndex, 1);

  std::vector<PassRecord> flat;
  for (int k = 0; k < 12; ++k) flat.push_back({6.0 - 0.01 * k, 10.0});
  SetRecords(At2015_30, flat);
  Arm();
  // The whole path is passed over, so nothing sets its start apart from its first record.
  EXPECT_EQ(start, PassStart::Found);
  // With no record left to prefer, the search falls back to the first one and still reports a
  // start, so a path of this shape is tracked from its beginning.
  EXPECT_EQ(state.PassIndex, 1);
  EXPECT_EQ(state.ObjRA, FormatRA(6.0));
}

// Wherever the search settles, the wait ends at that record's time and the first
// whole-second step half a second later flies the segment that starts 1.5 s ahead, as
// for a pass picked up at its first record.
struct PickUpCase {
  const char* name;
  double raRate, decRate;  // per record, before and after the turn
  int turn;                // records before the RA starts rising; 0: never
  int pickUp;
};

std::ostream& operator<<(std::ostream& os, const PickUpCase& c) { return os << c.name; }

class PickUpTest : public PassTrackerTest, public ::testing::WithParamInterface<PickUpCase> {};

TEST_P(PickUpTest, WaitEndsAtThePickedRecordsTime) {
  const PickUpCase& c = GetParam();
  std::vector<PassRecord> records;
  double ra = 5.0;
  for (int k = 0; k < 40; ++k) {
    records.push_back({ra, 30.0 + c.decRate * k});
    // The change is applied after the record is stored, so with turn 12 the lowest RA is that of k
    // = 12, which is record 13.
    ra += (c.turn > 0 && k >= c.turn) ? -c.raRate : c.raRate;
  }
  SetRecords(At2015_30, records);
  Arm();
  ASSERT_EQ(start, PassStart::Found);
  // In the turning case RA is lowest at record 13. Record 10 has 4.91 h and record 15 has 4.90 h,
  // still lower; record 11 has 4.90 h and record 16 has 4.91 h. Record 11 is therefore the first
  // one not passed over.
  ASSERT_EQ(state.PassIndex, c.pickUp);
  // Seconds after 20:15:00. Record 11 gives 40, which means the wait has to move with the pick-up
  // and not stay at the time of record 1.
  const double pickUpTime = 30.0 + (c.pickUp - 1);
  EXPECT_DOUBLE_EQ(state.PassStart, TimeOfDay(20, 15, pickUpTime));
  clock.setTimeOfDay(TimeOfDay(20, 15, pickUpTime - 0.5));
  EXPECT_FALSE(PassStarted(ctx));
  clock.setTimeOfDay(TimeOfDay(20, 15, pickUpTime + 0.1));
  ASSERT_TRUE(PassStarted(ctx));
  ASSERT_EQ(StepAt(TimeOfDay(20, 15, pickUpTime + 0.5), 0), PassStep::GoesOn);
  // Half a second after the pick-up its own record is past, so the next one is current. The
  // segment starts one record beyond that, two seconds after the pick-up.
  EXPECT_EQ(state.PassIndex, c.pickUp + 1);
  EXPECT_DOUBLE_EQ(state.SegRA0, state.PassRA[c.pickUp + 2]);
  EXPECT_DOUBLE_EQ(state.SegDec0, state.PassDec[c.pickUp + 2]);
}

INSTANTIATE_TEST_SUITE_P(Paths, PickUpTest,
                         ::testing::Values(PickUpCase{"RisingFromTheStart", 0.01, 0.1, 0, 1},
                                           // RA and Dec fall over the first records, then the RA rises.
                                           PickUpCase{"FallingThenTurning", -0.01, -0.1, 12, 11},
                                           // Both fall from the first record to the last.
                                           PickUpCase{"FallingThroughout", -0.01, -0.1, 0, 1},
                                           PickUpCase{"RetrogradeRisingRA", 0.01, -0.1, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PassTrackerTest, PathsTooShortForTheSearchHaveNoStart) {
  // The search looks five records ahead and needs one more record beyond that, so six are still
  // too few and seven are enough. Zero checks that an empty table is handled the same way.
  for (int count : {0, 1, 5, 6}) {
    SetRisingPass(At2015_30, count);
    state.ObjRA = "kept";
    state.ObjDec = "kept";
    Arm();
    EXPECT_EQ(start, PassStart::None) << count;
    // The index is left one past the last record. The step below relies on this: it finds no data
    // to fly and answers UsedUp, and the old target texts stay as they were.
    EXPECT_EQ(state.PassIndex, count + 1) << count;
    EXPECT_EQ(state.ObjRA, "kept") << count;
    EXPECT_EQ(TrackPassStep(ctx), PassStep::UsedUp) << count;
  }
  SetRisingPass(At2015_30, 7);
  Arm();
  EXPECT_EQ(start, PassStart::Found);
  EXPECT_EQ(state.PassIndex, 1);
}

TEST_F(PassTrackerTest, LoadedPassIsFollowedOnTheComputersClock) {
  std::string contents = "header\nPASS\nh\nh\nh\nh\n";
  for (int k = 0; k < 30; ++k) {
    // Counting from 10000 keeps five decimals without padding. RA rises by 0.0001 h and Dec by
    // 0.001 degrees a record, and the seconds run from 30 to 59, so they keep two digits.
    contents += "06/21/05|03:15:" + std::to_string(30 + k) + "|08.73667|+23.16667|17." +
                std::to_string(10000 + k * 10) + "|+41." + std::to_string(10000 + k * 100) + "\r\n";
  }
  WritePathFile(contents);
  // 03:15:30 less seven hours is 20:15:30 on the day before, which is why the clock's date below
  // is a day earlier than the file's.
  state.TimeZone = -7;
  // The records are dated 06/21/05 in the prediction's zone: the evening before, here.
  clock.setDate({2005, 6, 20});
  ASSERT_TRUE(LoadPathFile(ctx).ok());
  Arm();
  ASSERT_EQ(start, PassStart::Found);
  ASSERT_EQ(state.PassIndex, 1);
  clock.setTimeOfDay(TimeOfDay(20, 15, 40.5));
  ASSERT_TRUE(PassStarted(ctx));
  ASSERT_EQ(SecondStep(10.5), PassStep::GoesOn);
  EXPECT_EQ(state.PassIndex, 12);
  // Record 13 is k = 12 in the loop above, so RA is 17.10000 + 12 x 0.0001. The Dec checked next
  // is the segment's other end, record 14 with k = 13.
  EXPECT_NEAR(state.SegRA0, 17.10120, 1e-9);
  EXPECT_NEAR(state.SegDec1, 41.11300, 1e-9);
}

// --- waiting for the start ---

TEST_F(PassTrackerTest, WaitShowsTheStartBesideTheClock) {
  SetRisingPass(At2015_30, 100);
  Arm();
  // At 29.5 s the caption must show 29: the time is cut to whole seconds, so the display doesn't
  // reach the start time while the wait still goes on.
  clock.setTimeOfDay(TimeOfDay(20, 15, 29.5));
  EXPECT_FALSE(PassStarted(ctx));
  EXPECT_EQ(display.caption(Control::TrackStatus), "START PASS: 20:15:30              TIME NOW: 20:15:29");
  // The start time itself counts as started; the comparison includes equality.
  clock.setTimeOfDay(TimeOfDay(20, 15, 30));
  EXPECT_TRUE(PassStarted(ctx));
}

// The start is in whole seconds after midnight, the clock a fraction of a day, as the fake clock
// takes it.
struct WaitCase {
  long firstSecond;
  double clock;
  bool started;
};

class PassWaitTest : public PassFixture, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(PassWaitTest, ComparesTheClockWithTheStartAcrossMidnight) {
  SetRisingPass(GetParam().firstSecond, 100);
  ASSERT_EQ(FindPassStart(ctx), PassStart::Found);
  clock.setTimeOfDay(GetParam().clock);
  EXPECT_EQ(PassStarted(ctx), GetParam().started);
}

// The answers are those of a difference taken the short way round the day. At 23:59:58 a start at
// 00:00:05 is 7 s ahead, not almost a day past; at 00:00:03 a start at 23:59:50 is 13 s past. The
// 08:15:31 case lies just inside the half day, 11 h 59 min 59 s before the start.
INSTANTIATE_TEST_SUITE_P(
    Clocks, PassWaitTest,
    ::testing::Values(WaitCase{At2015_30, TimeOfDay(20, 0, 0), false},   // a quarter hour early
                      WaitCase{At2015_30, TimeOfDay(21, 0, 0), true},    // under way or past
                      WaitCase{At2015_30, TimeOfDay(8, 15, 31), false},  // twelve hours early
                      WaitCase{5, TimeOfDay(23, 59, 58), false},         // starts just after midnight
                      WaitCase{5, TimeOfDay(0, 0, 5), true},             // ...and has begun
                      WaitCase{86390, TimeOfDay(0, 0, 3), true},         // started before midnight
                      WaitCase{86390, TimeOfDay(23, 59, 40), false}));

// --- tracking ---

TEST_F(PassTrackerTest, WholeSecondStepTakesTheSegmentBeyondTheFirstRecordNotYetPast) {
  SetRisingPass(At2015_30, 300);
  Arm();
  ASSERT_EQ(SecondStep(10.5), PassStep::GoesOn);
  // At 20:15:40.5 record 11 (20:15:40) is past and record 12 (20:15:41) is not. The segment runs
  // from record 13 to record 14, and record 13 at 20:15:42 is 1.5 s ahead of the clock, the same
  // as the lead.
  EXPECT_EQ(state.PassIndex, 12);
  EXPECT_EQ(state.PassTimes[state.PassIndex], "20:15:41");
  EXPECT_DOUBLE_EQ(state.SegRA0, state.PassRA[13]);
  EXPECT_DOUBLE_EQ(state.SegRA1, state.PassRA[14]);
  EXPECT_DOUBLE_EQ(state.SegDec0, state.PassDec[13]);
  EXPECT_DOUBLE_EQ(state.SegDec1, state.PassDec[14]);
  // 100 x 12 / 300 gives 4, padded to three places so that the text after it doesn't shift as the
  // number grows.
  EXPECT_EQ(display.caption(Control::TrackStatus), "  4 % of pass, lead 1.50 s");
}

// Whole-second steps as the frame cycle may run them: one a second, several within one
// clock second (a catch-up after a late frame), or after a stall. Each time the record
// current is the first not yet past, so the segment flown starts 1.5 s ahead of a step
// at half past the second, never more.
struct StepsCase {
  const char* name;
  std::vector<double> steps;  // seconds after 20:15:30
  int passIndex;
};

std::ostream& operator<<(std::ostream& os, const StepsCase& c) { return os << c.name; }

class SegmentFollowsTheClock : public PassTrackerTest, public ::testing::WithParamInterface<StepsCase> {};

TEST_P(SegmentFollowsTheClock, CurrentRecordIsTheFirstNotYetPast) {
  SetRisingPass(At2015_30, 300);
  Arm();
  // Each step runs as frame 0, the one that chooses the record, even where several fall in the
  // same clock second.
  for (const double at : GetParam().steps) ASSERT_EQ(SecondStep(at), PassStep::GoesOn) << at;
  EXPECT_EQ(state.PassIndex, GetParam().passIndex);
  EXPECT_DOUBLE_EQ(state.SegRA0, state.PassRA[GetParam().passIndex + 1]);
  EXPECT_DOUBLE_EQ(state.SegDec1, state.PassDec[GetParam().passIndex + 2]);
}

// Moving on one record for each step would reach record 15 in FourWithinOneSecond, where the clock
// allows only 12. In AfterAStall the same habit would stay at 13, where the clock has already
// reached 15.
INSTANTIATE_TEST_SUITE_P(Steps, SegmentFollowsTheClock,
                         ::testing::Values(StepsCase{"OneStep", {10.5}, 12},
                                           StepsCase{"OneASecond", {10.5, 11.5, 12.5}, 14},
                                           StepsCase{"TwoWithinOneSecond", {10.5, 10.9}, 12},
                                           StepsCase{"FourWithinOneSecond", {10.5, 10.6, 10.7, 10.8}, 12},
                                           StepsCase{"AtTheTopOfTheSecond", {10.5, 10.999}, 12},
                                           StepsCase{"AfterAStall", {10.5, 13.5}, 15},
                                           StepsCase{"CatchUpAfterAStall", {10.5, 13.5, 13.6, 13.7}, 15},
                                           StepsCase{"FromThePickUpAtOnce", {0.2, 0.4}, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PassTrackerTest, LastGotoHoldsTheLastTarget) {
  SetRisingPass(At2015_30, 20);  // the last segment runs from record 18 to record 19
  Arm();
  double lastRA = 0, lastDec = 0;
  PassStep step = PassStep::GoesOn;
  // Second 14 flies records 17 to 18 and second 15 flies 18 to 19. Frame 0 of second 16 finds no
  // further segment and ends the pass; the bound of 20 only keeps a failing run finite.
  for (int second = 14; second < 20 && step == PassStep::GoesOn; ++second) {
    for (int frame = 0; frame < 15 && step == PassStep::GoesOn; ++frame) {
      // Read before the step, so when the loop ends these hold the target of the frame before the
      // last goto.
      lastRA = state.ObjRAHours;
      lastDec = state.ObjDecDeg;
      step = StepAt(TimeOfDay(20, 15, 30 + second + 0.5 + frame / 15.0), frame);
    }
  }
  ASSERT_EQ(step, PassStep::LastTarget);
  // The frame before went 14/15 of the way to record 19; the last goto stays there.
  EXPECT_NEAR(lastDec, state.PassDec[18] + (state.PassDec[19] - state.PassDec[18]) * 14 / 15, 1e-12);
  EXPECT_DOUBLE_EQ(state.ObjDecDeg, lastDec);
  EXPECT_DOUBLE_EQ(state.ObjRAHours, lastRA);
  EXPECT_EQ(state.ObjDec, FormatDec(lastDec));
  EXPECT_EQ(state.ObjRA, FormatRA(lastRA));
}

TEST_F(PassTrackerTest, FramesWithinTheSecondMoveInEqualStepsTowardTheNextRecord) {
  SetRisingPass(At2015_30, 300);
  Arm();
  ASSERT_EQ(SecondStep(10.5), PassStep::GoesOn);
  const double ra0 = state.PassRA[13], ra1 = state.PassRA[14];
  const double dec0 = state.PassDec[13], dec1 = state.PassDec[14];
  EXPECT_DOUBLE_EQ(state.ObjDecDeg, dec0);
  EXPECT_EQ(state.ObjRA, FormatRA(ra0));
  // Frame 0 sits on the segment's start. With 15 frames a second, frame 5 is a third of the way,
  // so Dec goes from 20.12 to about 20.1233. Frame 14 stops one step short of the next record,
  // which frame 0 of the next second takes up.
  for (int frame = 1; frame < 15; ++frame) {
    ASSERT_EQ(StepAt(TimeOfDay(20, 15, 40.5 + frame / 15.0), frame), PassStep::GoesOn);
    EXPECT_NEAR(state.ObjDecDeg, dec0 + (dec1 - dec0) * frame / 15, 1e-12);
    EXPECT_NEAR(state.ObjRAHours, ra0 + (ra1 - ra0) * frame / 15, 1e-12);
    // The text sent to the mount must come from the same number as the target, corrections
    // included.
    EXPECT_EQ(state.ObjDec, FormatDec(state.ObjDecDeg));
  }
  // The frames between whole seconds don't change the current record.
  EXPECT_EQ(state.PassIndex, 12);
}

TEST_F(PassTrackerTest, ProgressRoundsHalvesToEven) {
  SetRisingPass(At2015_30, 200);
  Arm();
  // Record 5 (20:15:34) is the first not yet past: 100 x 5 / 200 = 2.5.
  ASSERT_EQ(SecondStep(3.5), PassStep::GoesOn);
  ASSERT_EQ(state.PassIndex, 5);
  // 2.5 goes to the even 2; rounding halves up would show 3.
  EXPECT_EQ(display.caption(Control::TrackStatus), "  2 % of pass, lead 1.50 s");
}

TEST_F(PassTrackerTest, RATargetWrapsThroughZeroHours) {
  // RA and Dec are constant, so the search stays at record 1 and the one changed record is the
  // only motion in the path.
  std::vector<PassRecord> records(20, {23.99, 10.0});
  records[6].ra = 0.01;  // record 7: the segment runs from record 6 to record 7
  SetRecords(At2015_30, records);
  Arm();
  ASSERT_EQ(SecondStep(3.5), PassStep::GoesOn);
  ASSERT_DOUBLE_EQ(state.SegRA0, 23.99);
  // The step is the short way from 23.99 h to 0.01 h, +0.02 h over 15 frames. The plain difference
  // of -23.98 h would send the mount backwards round the sky.
  EXPECT_NEAR(state.RAStep, 0.02 / 15, 1e-12);
  EXPECT_EQ(state.ObjRA, FormatRA(23.99));
  double previous = state.ObjRAHours;
  for (int frame = 1; frame < 15; ++frame) {
    ASSERT_EQ(StepAt(TimeOfDay(20, 15, 33.5 + frame / 15.0), frame), PassStep::GoesOn);
    EXPECT_GE(state.ObjRAHours, 0.0);
    EXPECT_LT(state.ObjRAHours, 24.0);
    EXPECT_EQ(state.ObjRA, FormatRA(state.ObjRAHours));
    // Frame 7 is at about 23.9993 h and frame 8 would be at 24.0007 h, so frame 8 is the first
    // whose target is brought back below 24.
    if (frame == 8) {
      EXPECT_NEAR(state.ObjRAHours, 23.99 + 8 * 0.02 / 15 - 24, 1e-12);
      EXPECT_LT(state.ObjRAHours, previous);
    }
    previous = state.ObjRAHours;
  }
  // Frame 14 lies at 23.99 + 14 x 0.02 / 15 - 24 = 0.00867 h, which is 31.2 s.
  EXPECT_EQ(state.ObjRA, "00:00:31");
}

TEST_F(PassTrackerTest, NegativeRATargetIsBroughtIntoTheDay) {
  SetRecords(At2015_30, std::vector<PassRecord>(20, {0.001, 10.0}));
  // A nudge of -10 is ten arc minutes, or 0.0111 h. Taken from 0.001 h it leaves -0.0101 h, which
  // must become 23.9899 h before it is formatted.
  state.NudgeRA = -10;
  Arm();
  ASSERT_EQ(SecondStep(3.5), PassStep::GoesOn);
  EXPECT_NEAR(state.ObjRAHours, 0.001 - 10.0 / 15 / 60 + 24, 1e-12);
  EXPECT_EQ(state.ObjRA, FormatRA(state.ObjRAHours));
}

// Altitude and declination differ in every row, so the scale shows which of the two was used.
struct ScaleCase {
  char mountType;
  double alt;
  double dec;
  double decScale;
};

class DecScaleTest : public PassFixture, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(DecScaleTest, TakesTheRecordsAltitudeOnAltAzMountsAndDecOtherwise) {
  const ScaleCase& c = GetParam();
  state.MountType = c.mountType;
  SetRecords(At2015_30, std::vector<PassRecord>(20, {5.0, c.dec, c.alt}));
  ASSERT_EQ(FindPassStart(ctx), PassStart::Found);
  clock.setTimeOfDay(TimeOfDay(20, 15, 33.5));
  state.FrameIndex = 0;
  ASSERT_EQ(TrackPassStep(ctx), PassStep::GoesOn);
  // The scale is one over the cosine of the chosen angle, at most 10.
  EXPECT_NEAR(state.DecScale, c.decScale, 1e-9);
}

// At 84.3 degrees one over the cosine is about 10.07, just over the bound, and at 85 it is about
// 11.5; both give 10. Negative angles scale like positive ones, and a mount type of zero is
// treated as the polar one.
INSTANTIATE_TEST_SUITE_P(Angles, DecScaleTest,
                         ::testing::Values(ScaleCase{'A', 60, 0, 2.0}, ScaleCase{'A', 85, 0, 10.0},
                                           ScaleCase{'A', 84.3, 0, 10.0}, ScaleCase{'A', -85, 0, 10.0},
                                           ScaleCase{'A', 0, 60, 1.0}, ScaleCase{'P', 85, 60, 2.0},
                                           ScaleCase{'P', 0, 89, 10.0}, ScaleCase{'\0', 0, -60, 2.0}));

TEST_F(PassTrackerTest, DecScaleIsKeptUntilTheNextWholeSecond) {
  state.MountType = 'A';
  SetRecords(At2015_30, std::vector<PassRecord>(20, {5.0, 10.0, 60.0}));
  Arm();
  ASSERT_EQ(SecondStep(3.5), PassStep::GoesOn);
  // Dropping the altitude to 0 would make the scale 1 if this frame read the record again. It has
  // to stay at 2, the value for 60 degrees taken on frame 0.
  state.PassAlt[state.PassIndex] = 0;
  ASSERT_EQ(StepAt(TimeOfDay(20, 15, 33.6), 1), PassStep::GoesOn);
  EXPECT_NEAR(state.DecScale, 2.0, 1e-12);
}

struct FocalCase {
  int focalLength;
  double focalScale;
};

class FocalScaleTest : public PassFixture, public ::testing::WithParamInterface<FocalCase> {};

TEST_P(FocalScaleTest, IsTheExponentialOfTheRatio) {
  state.FocalLength = GetParam().focalLength;
  SetRisingPass(At2015_30, 20);
  ASSERT_EQ(FindPassStart(ctx), PassStart::Found);
  // No whole-second step has run, so the focal scale has to be worked out on an ordinary frame
  // too.
  state.FrameIndex = 3;
  ASSERT_EQ(TrackPassStep(ctx), PassStep::GoesOn);
  EXPECT_NEAR(state.FocalScale, GetParam().focalScale, 1e-5);
}

// The scale is exp(102 / focal length): 102 gives e, 204 gives e to the power 0.5, and 51 gives e
// squared. A shorter focal length therefore gives a stronger correction.
INSTANTIATE_TEST_SUITE_P(Lengths, FocalScaleTest,
                         ::testing::Values(FocalCase{102, 2.71828}, FocalCase{204, 1.64872},
                                           FocalCase{51, 7.38906}));

TEST_F(PassTrackerTest, AutoGuideAddsProportionalAndSummedCorrections) {
  // A path that stands still, so whatever moves the target comes from the correction.
  SetRecords(At2015_30, std::vector<PassRecord>(20, {5.0, 10.0, 30.0}));
  state.VSign = 1;
  state.HSign = 1;
  Arm();
  ASSERT_EQ(SecondStep(3.5), PassStep::GoesOn);
  // Turned on after the whole-second step, so the sums start empty on frame 1.
  state.AutoGuide = true;
  state.ErrDec = 0.1;
  state.ErrRA = 0.3;

  ASSERT_EQ(StepAt(TimeOfDay(20, 15, 33.6), 1), PassStep::GoesOn);
  // The gain is e x 0.01 = 0.0271828. The proportional part is 0.7 x 0.1 and the sum after one
  // frame is 0.1, so the offset is 0.0271828 x 0.17.
  EXPECT_NEAR(state.ObjDecDeg - 10.0, 0.0046211, 1e-7);
  // The proportional RA term is in degrees, the summed one in hours.
  const double decScale = 1 / std::cos(10.0 * std::numbers::pi / 180);
  EXPECT_NEAR(state.ObjRAHours - 5.0, decScale * std::exp(1.0) * 0.01 * (0.7 * 0.3 + 0.3 / 15), 1e-12);

  ASSERT_EQ(StepAt(TimeOfDay(20, 15, 33.7), 2), PassStep::GoesOn);
  // The sum takes in the full error each frame, while the proportional part stays at 0.07 because
  // it depends on the present error alone.
  EXPECT_NEAR(state.DecErrSum, 0.2, 1e-12);
  EXPECT_NEAR(state.ObjDecDeg - 10.0, std::exp(1.0) * 0.01 * (0.07 + 0.2), 1e-12);

  // Turning the correction off clears both sums and puts the target back on the path, although the
  // errors are still set.
  state.AutoGuide = false;
  ASSERT_EQ(StepAt(TimeOfDay(20, 15, 33.8), 3), PassStep::GoesOn);
  EXPECT_DOUBLE_EQ(state.DecErrSum, 0);
  EXPECT_DOUBLE_EQ(state.RAErrSum, 0);
  EXPECT_DOUBLE_EQ(state.ObjDecDeg, 10.0);

  // Turned on again, the offset equals that of the first corrected frame, so nothing of the
  // earlier sum came back.
  state.AutoGuide = true;
  ASSERT_EQ(StepAt(TimeOfDay(20, 15, 33.9), 4), PassStep::GoesOn);
  EXPECT_NEAR(state.ObjDecDeg - 10.0, 0.0046211, 1e-7);
}

// A correction chasing a star it should not: the error never goes away. The summed term
// moves the aim 5 degrees at most, on the sky, and comes off that bound as soon as the
// error turns; while the lock is lost (errors 0) it holds.
struct WindUpCase {
  int vSign, hSign;
  int focalLength;
  double errDec, errRA;  // degrees, every frame
  double decAlt;         // the records' declination
};

std::ostream& operator<<(std::ostream& os, const WindUpCase& c) {
  return os << "signs " << c.vSign << "," << c.hSign << " focal " << c.focalLength << " errors " << c.errDec
            << "," << c.errRA << " dec " << c.decAlt;
}

class SummedCorrection : public PassTrackerTest, public ::testing::WithParamInterface<WindUpCase> {};

TEST_P(SummedCorrection, IsBoundedAndHeldWhileTheLockIsLost) {
  const WindUpCase& c = GetParam();
  SetRecords(At2015_30, std::vector<PassRecord>(400, {5.0, c.decAlt, 30.0}));
  state.VSign = c.vSign;
  state.HSign = c.hSign;
  state.FocalLength = c.focalLength;
  Arm();
  ASSERT_EQ(SecondStep(3.5), PassStep::GoesOn);
  state.AutoGuide = true;
  const double cosDec = std::cos(c.decAlt * std::numbers::pi / 180);
  // The aim's offset from the record on the sky, in degrees, less this frame's
  // proportional term.
  auto summedDec = [&] {
    // Taking away the proportional term leaves the part that the sum contributes, which is what
    // the bound applies to.
    return state.ObjDecDeg - c.decAlt - c.vSign * state.FocalScale * 0.01 * 0.7 * state.ErrDec;
  };
  auto summedRA = [&] {
    // The remainder takes the RA offset the short way through zero hours, so a target below 5 h or
    // past 24 h still gives a small signed value. Multiplying by 15 and the cosine of the
    // declination turns hours into degrees on the sky.
    const double raHours = std::remainder(state.ObjRAHours - 5.0, 24.0) -
                           c.hSign * state.DecScale * state.FocalScale * 0.01 * 0.7 * state.ErrRA;
    return raHours * 15 * cosDec;
  };
  state.ErrDec = c.errDec;
  state.ErrRA = c.errRA;
  // Frame numbers run from 1 to 14 and skip 0, so no whole-second step loads a new segment or
  // scale. The slowest case adds 0.0271828 x 0.1 = 0.0027 degrees a frame and needs about 1840
  // frames to reach 5 degrees; 2999 are run.
  for (int frame = 1; frame < 15 * 200; ++frame) {
    ASSERT_EQ(StepAt(TimeOfDay(20, 15, 33.6), frame % 14 + 1), PassStep::GoesOn);
  }
  EXPECT_NEAR(std::abs(summedDec()), 5.0, 1e-9);
  EXPECT_NEAR(std::abs(summedRA()), 5.0, 1e-9);

  // Zero errors add nothing to the sums and make the proportional terms zero, so the whole offset
  // left is the held sum.
  state.ErrDec = state.ErrRA = 0;  // the lock is lost
  ASSERT_EQ(StepAt(TimeOfDay(20, 15, 33.6), 1), PassStep::GoesOn);
  const double heldDec = summedDec(), heldRA = summedRA();
  EXPECT_NEAR(std::abs(heldDec), 5.0, 1e-9);
  for (int frame = 1; frame < 30; ++frame)
    ASSERT_EQ(StepAt(TimeOfDay(20, 15, 33.6), frame % 14 + 1), PassStep::GoesOn);
  EXPECT_NEAR(summedDec(), heldDec, 1e-12);
  EXPECT_NEAR(summedRA(), heldRA, 1e-12);

  // A sum that had gone on growing behind the bound would need many frames to come back below it.
  // One frame of opposite error has to be enough here.
  state.ErrDec = -c.errDec;  // the error turns: the sum comes off the bound at once
  state.ErrRA = -c.errRA;
  ASSERT_EQ(StepAt(TimeOfDay(20, 15, 33.6), 1), PassStep::GoesOn);
  EXPECT_LT(std::abs(summedDec()), 5.0);
  EXPECT_LT(std::abs(summedRA()), 5.0);
}

// The signs act as factors too, up to 100, and the focal lengths change the gain. The bound is on
// the aim in degrees, so it comes out at 5 for each of these gains.
INSTANTIATE_TEST_SUITE_P(Gains, SummedCorrection,
                         ::testing::Values(WindUpCase{1, 1, 102, 0.1, 0.1, 10.0},
                                           WindUpCase{100, -100, 102, -0.05, 0.3, 40.0},
                                           WindUpCase{-30, 60, 204, 0.2, -0.2, -20.0},
                                           WindUpCase{5, 5, 51, 0.3, 0.3, 0.0}));

TEST_F(PassTrackerTest, RACorrectionUsesTheDecScaleOfThePreviousSecond) {
  state.MountType = 'A';
  state.HSign = -2;
  SetRecords(At2015_30, std::vector<PassRecord>(20, {5.0, 10.0, 60.0}));
  Arm();
  // The correction is already on for the whole-second step, which computes its target before it
  // takes the new scale from the record.
  state.AutoGuide = true;
  state.ErrRA = 0.3;
  ASSERT_EQ(SecondStep(3.5), PassStep::GoesOn);
  // This frame still uses the 1.0 set by the fixture. The record's altitude of 60 degrees gives
  // 2.0, which the next frame is the first to use; by then the sum holds two errors, 0.6.
  EXPECT_NEAR(state.ObjRAHours - 5.0, -2 * 1.0 * std::exp(1.0) * 0.01 * (0.7 * 0.3 + 0.3 / 15), 1e-12);
  ASSERT_EQ(StepAt(TimeOfDay(20, 15, 33.6), 1), PassStep::GoesOn);
  EXPECT_NEAR(state.ObjRAHours - 5.0, -2 * 2.0 * std::exp(1.0) * 0.01 * (0.7 * 0.3 + 0.6 / 15), 1e-12);
}

TEST_F(PassTrackerTest, NudgesOffsetTheTargetAndOutlastThePass) {
  SetRecords(At2015_30, std::vector<PassRecord>(20, {5.0, 10.0, 30.0}));
  state.NudgeDec = 10;
  state.NudgeRA = 10;
  Arm();
  ASSERT_EQ(SecondStep(3.5), PassStep::GoesOn);
  // Ten arc minutes are 10 / 60 = 0.16667 degrees. In RA they are divided by 15 as well, giving
  // 0.011111 h, with no scaling by the declination: at 10 degrees that would give 0.01128 h.
  EXPECT_NEAR(state.ObjDecDeg, 10.0 + 0.16667, 1e-5);
  EXPECT_NEAR(state.ObjRAHours, 5.0 + 0.011111, 1e-6);

  // A new search stands for the next pass. It must leave the nudges alone, so the same offset is
  // expected without setting them again.
  Arm();
  ASSERT_EQ(SecondStep(4.5), PassStep::GoesOn);
  EXPECT_EQ(state.NudgeDec, 10);
  EXPECT_NEAR(state.ObjDecDeg, 10.0 + 0.16667, 1e-5);
}

TEST_F(PassTrackerTest, FramesBeforeTheFirstWholeSecondHoldThePickUpRecord) {
  SetRisingPass(At2015_30, 20, 7.0, 33.0);
  // Without a fresh segment from the search, the frames below would aim at 1 h and -50 degrees, or
  // drift by the old steps, until frame 0 loads the first real segment.
  state.SegRA0 = state.SegRA1 = 1.0;  // left over from an earlier pass
  state.SegDec0 = state.SegDec1 = -50.0;
  state.RAStep = state.DecStep = 0.5;
  Arm();
  const std::string pickUpRA = state.ObjRA;
  const std::string pickUpDec = state.ObjDec;
  // The frame cycle may be in the middle of a second when the wait ends. Frames 6 to 14 come
  // before any frame 0, so the target has to stand still on the picked record.
  for (int frame = 6; frame < 15; ++frame) {
    ASSERT_EQ(StepAt(TimeOfDay(20, 15, 30.1 + frame / 15.0), frame), PassStep::GoesOn);
    EXPECT_EQ(state.ObjRA, pickUpRA);
    EXPECT_EQ(state.ObjDec, pickUpDec);
  }
}

TEST_F(PassTrackerTest, PassUnderWayWhenWaitingStartsJumpsToTheClock) {
  SetRisingPass(At2015_30, 100);
  Arm();
  // The clock is 30.2 s past record 1. A single step has to move the index from 1 to 32, the first
  // record not yet past, at 20:16:01.
  clock.setTimeOfDay(TimeOfDay(20, 16, 0.2));
  ASSERT_TRUE(PassStarted(ctx));
  ASSERT_EQ(StepAt(TimeOfDay(20, 16, 0.2), 0), PassStep::GoesOn);
  EXPECT_EQ(state.PassIndex, 32);
  EXPECT_EQ(state.PassTimes[32], "20:16:01");
  EXPECT_DOUBLE_EQ(state.SegRA0, state.PassRA[33]);
}

TEST_F(PassTrackerTest, PassEntirelyInThePastEndsAtTheFirstWholeSecond) {
  SetRisingPass(At2015_30, 30, 7.0, 33.0);
  // Values left from another pass, which would show in the target if the end of the pass used the
  // old segment.
  state.SegRA0 = state.SegRA1 = 1.0;
  state.SegDec0 = state.SegDec1 = -50.0;
  Arm();
  const std::string pickUpRA = state.ObjRA;
  clock.setTimeOfDay(TimeOfDay(21, 0, 0));
  ASSERT_TRUE(PassStarted(ctx));
  // The clock is past every record, so frame 0 finds no segment to load. The last goto then keeps
  // the target set by the search, record 1.
  EXPECT_EQ(StepAt(TimeOfDay(21, 0, 0.5), 0), PassStep::LastTarget);
  EXPECT_EQ(state.ObjRA, pickUpRA);
  EXPECT_NEAR(state.ObjDecDeg, 33.0, 1e-12);
}

// The time of a single frame 0 on a path of 20 records, with the answer and the index expected
// after it.
struct EndCase {
  double secondsAfter;  // after record 1
  bool stop;
  int passIndex;
};

class PassEndTest : public PassFixture, public ::testing::WithParamInterface<EndCase> {};

TEST_P(PassEndTest, LastSegmentRunsToTheSecondLastRecord) {
  SetRisingPass(At2015_30, 20);
  ASSERT_EQ(FindPassStart(ctx), PassStart::Found);
  state.FrameIndex = 0;
  clock.setTimeOfDay(TimeOfDay(20, 15, 30 + GetParam().secondsAfter));
  EXPECT_EQ(TrackPassStep(ctx), GetParam().stop ? PassStep::LastTarget : PassStep::GoesOn);
  // The index reads 1 after a stop, not the record that the clock has reached.
  EXPECT_EQ(state.PassIndex, GetParam().passIndex);
  if (!GetParam().stop) {
    // At 15.5 s record 17 is current and the segment ends at record 19. At 16.5 s it would be
    // record 18 with an end at record 20, and that already ends the pass.
    EXPECT_DOUBLE_EQ(state.SegRA1, state.PassRA[GetParam().passIndex + 2]);
  }
}

INSTANTIATE_TEST_SUITE_P(Clocks, PassEndTest,
                         ::testing::Values(EndCase{14.5, false, 16}, EndCase{15.5, false, 17},
                                           EndCase{16.5, true, 1}, EndCase{100, true, 1}));

TEST_F(PassTrackerTest, TrackingStepsReportTheDataUsedUp) {
  SetRisingPass(At2015_30, 20);
  Arm();
  // The index is set by hand to test the limit alone. On a frame within the second, 19 of 20 still
  // goes on and 20 of 20 is used up.
  state.PassIndex = 19;
  EXPECT_EQ(StepAt(TimeOfDay(20, 15, 49.7), 3), PassStep::GoesOn);
  state.PassIndex = 20;
  EXPECT_EQ(StepAt(TimeOfDay(20, 15, 49.7), 3), PassStep::UsedUp);
}

TEST_F(PassTrackerTest, UncheckedParametersStillGiveATarget) {
  // Both values are divisors: the frame rate in the step along the segment, the focal length in
  // the exponent of the gain. With zero in both, and the correction on so that the gain is used,
  // the target must still be a finite number.
  state.TargetFps = 0;
  state.FocalLength = 0;
  state.AutoGuide = true;
  state.VSign = state.HSign = 1;
  state.ErrDec = state.ErrRA = 0.1;
  SetRisingPass(At2015_30, 20);
  Arm();
  ASSERT_EQ(SecondStep(3.5), PassStep::GoesOn);
  EXPECT_TRUE(std::isfinite(state.ObjRAHours));
  EXPECT_TRUE(std::isfinite(state.ObjDecDeg));
}

TEST_F(PassTrackerTest, PassAcrossMidnightIsTrackedThroughIt) {
  // Record 11 falls on midnight, so the record times go from 23:59:59 back to 00:00:00 within the
  // path.
  const long start = 86400 - 10;  // 23:59:50
  SetRisingPass(start, 40);
  Arm();
  clock.setTimeOfDay(TimeOfDay(23, 59, 49.5));
  ASSERT_FALSE(PassStarted(ctx));
  clock.setTimeOfDay(TimeOfDay(23, 59, 50.1));
  ASSERT_TRUE(PassStarted(ctx));

  // Records 11 and later have smaller times of day than the clock, yet they are still ahead of it.
  // Compared as plain numbers they would count as past and the step would run on to the end.
  ASSERT_EQ(StepAt(TimeOfDay(23, 59, 58.5), 0), PassStep::GoesOn);
  EXPECT_EQ(state.PassIndex, 10);
  EXPECT_EQ(state.PassTimes[11], "00:00:00");

  // Twelve seconds later, on the other side of midnight, records 1 to 10 have the larger times but
  // are past. The index moves on from 10 to 22 in one step.
  ASSERT_EQ(StepAt(TimeOfDay(0, 0, 10.5), 0), PassStep::GoesOn);
  EXPECT_EQ(state.PassIndex, 22);
  EXPECT_EQ(state.PassTimes[22], "00:00:11");
  EXPECT_DOUBLE_EQ(state.SegRA0, state.PassRA[23]);

  // Record 40 is at 00:00:29, so at 00:00:40 the path is behind the clock and the pass ends as it
  // would on any other night.
  EXPECT_EQ(StepAt(TimeOfDay(0, 0, 40), 0), PassStep::LastTarget);
}

}  // namespace
}  // namespace orv
