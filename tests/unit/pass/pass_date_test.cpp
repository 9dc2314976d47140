// Passes whose records give their date are placed on that day, not within 12 hours of
// the clock.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "core/testing/midnight_readings.h"
#include "pass/pass_time.h"
#include "pass/pass_tracker.h"
#include "pass/path_file.h"
#include "pass_fixture.h"

namespace orv {
namespace {

using testing::PassFixture;
using testing::TimeOfDay;

// A path file of `count` records one second apart from `date` `h`:`m`:`s`, the date
// written in the record lines' first field as the prediction tool writes it.
std::string DatedPath(const std::string& date, int h, int m, int s, int count = 30) {
  std::string contents = "header\nPASS\nh\nh\nh\nh\n";
  for (int k = 0; k < count; ++k) {
    // Runs past 86400 when a pass crosses midnight. The hour wraps but the date field does not
    // move on: from 23:59:50, the record with k = 10 reads 00:00:00 and still carries the first
    // record's date.
    const int total = (h * 60 + m) * 60 + s + k;
    char line[96];
    std::snprintf(line, sizeof line, "%s|%02d:%02d:%02d|08.73667|+23.16667|%08.5f|+%08.5f\n", date.c_str(),
                  total / 3600 % 24, total / 60 % 60, total % 60, 10.0 + 0.001 * k, 20.0 + 0.01 * k);
    contents += line;
  }
  return contents;
}

// One pass and the moment it is looked at: today and clock set the fake clock, and started is
// compared only when the outcome is Found.
struct DateCase {
  const char* name;
  std::string date;  // of the first record, as written
  int h, m, s;
  int timeZone;
  CivilDate today;
  double clock;
  PassStart outcome;
  bool started;  // at that clock, when the pass is found
};

// Lets a failing case be reported by its name.
std::ostream& operator<<(std::ostream& os, const DateCase& c) { return os << c.name; }

class DatedPassTest : public PassFixture, public ::testing::WithParamInterface<DateCase> {};

TEST_P(DatedPassTest, IsPlacedOnItsOwnDay) {
  const DateCase& c = GetParam();
  WritePathFile(DatedPath(c.date, c.h, c.m, c.s));
  state.TimeZone = c.timeZone;
  ASSERT_TRUE(LoadPathFile(ctx).ok());
  // The clock is set only after the load, so today's date can count no earlier than in
  // FindPassStart.
  clock.setDate(c.today);
  clock.setTimeOfDay(c.clock);
  ASSERT_EQ(FindPassStart(ctx), c.outcome);
  if (c.outcome == PassStart::Found) {
    EXPECT_EQ(PassStarted(ctx), c.started);
  }
}

constexpr CivilDate Dec22{2026, 12, 22};

// Each pass has 30 records and so ends 29 seconds after its start: EarlierToday is over at
// 07:00:29, while UnderWay runs from 07:59:50 to 08:00:19 and holds the clock's 08:00:00. A date
// of tomorrow does not by itself mean NotToday: JustAfterMidnight starts 20 minutes after the
// clock and is found, TomorrowEvening is 37 hours off and is not. AYearAgo is one hour ahead by
// time of day, so only its year makes it over.
INSTANTIATE_TEST_SUITE_P(
    Days, DatedPassTest,
    ::testing::Values(
        DateCase{"EveningPassArmedInTheMorning", "12/22/26", 21, 0, 0, 0, Dec22, TimeOfDay(8, 0, 0),
                 PassStart::Found, false},
        DateCase{"TomorrowEvening", "12/23/26", 21, 0, 0, 0, Dec22, TimeOfDay(8, 0, 0), PassStart::NotToday,
                 false},
        DateCase{"JustAfterMidnight", "12/23/26", 0, 10, 0, 0, Dec22, TimeOfDay(23, 50, 0), PassStart::Found,
                 false},
        DateCase{"YesterdayEvening", "12/21/26", 21, 0, 0, 0, Dec22, TimeOfDay(8, 0, 0), PassStart::Over,
                 false},
        DateCase{"EarlierToday", "12/22/26", 7, 0, 0, 0, Dec22, TimeOfDay(8, 0, 0), PassStart::Over, false},
        DateCase{"UnderWay", "12/22/26", 7, 59, 50, 0, Dec22, TimeOfDay(8, 0, 0), PassStart::Found, true},
        // 03:00 on the 23rd in the prediction's zone is 20:00 on the 22nd here.
        DateCase{"ZoneShiftMovesTheDate", "12/23/26", 3, 0, 0, -7, Dec22, TimeOfDay(8, 0, 0),
                 PassStart::Found, false},
        DateCase{"AYearAgo", "12/22/25", 21, 0, 0, 0, Dec22, TimeOfDay(20, 0, 0), PassStart::Over, false}),
    [](const auto& info) { return std::string(info.param.name); });

// At 08:00 the 21:00 start is 13 hours ahead but only 11 hours behind by time of day alone, so
// placing it at the nearest 21:00 would choose yesterday and call the pass over. The date has to
// decide.
TEST_F(PassFixture, EveningPassArmedInTheMorningIsFlownInTheEvening) {
  WritePathFile(DatedPath("12/22/26", 21, 0, 0));
  ASSERT_TRUE(LoadPathFile(ctx).ok());
  clock.setDate({2026, 12, 22});
  clock.setTimeOfDay(TimeOfDay(8, 0, 0));
  const Status armed = CheckPassToArm(ctx);
  ASSERT_TRUE(armed.ok()) << armed.message();
  ASSERT_EQ(FindPassStart(ctx), PassStart::Found);
  // The wait runs on through the day; every frame reads the clock.
  for (int hour = 8; hour < 21; ++hour) {
    clock.setTimeOfDay(TimeOfDay(hour, 30, 0));
    ASSERT_FALSE(PassStarted(ctx)) << hour;
  }
  // Brackets the start: a tenth of a second early is still waiting, and the exact second of the
  // first record counts as started.
  clock.setTimeOfDay(TimeOfDay(20, 59, 59.9));
  ASSERT_FALSE(PassStarted(ctx));
  clock.setTimeOfDay(TimeOfDay(21, 0, 0));
  ASSERT_TRUE(PassStarted(ctx));
  // Jumps over ten seconds of records at once, so a single step has to catch up with the clock and
  // not just move on by one record.
  clock.setTimeOfDay(TimeOfDay(21, 0, 10.5));
  state.FrameIndex = 0;
  ASSERT_EQ(TrackPassStep(ctx), PassStep::GoesOn);
  // Records count from 1, with record 1 at 21:00:00, so record 12 is 21:00:11, the first one later
  // than the clock.
  EXPECT_EQ(state.PassIndex, 12);
}

TEST_F(PassFixture, DatedPassIsFollowedThroughMidnight) {
  WritePathFile(DatedPath("12/22/26", 23, 59, 50, 40));
  ASSERT_TRUE(LoadPathFile(ctx).ok());
  clock.setDate({2026, 12, 22});
  clock.setTimeOfDay(TimeOfDay(23, 59, 49.5));
  ASSERT_EQ(FindPassStart(ctx), PassStart::Found);
  ASSERT_FALSE(PassStarted(ctx));
  state.FrameIndex = 0;
  // Seconds within 23:59, all after the first record at 23:59:50 and before the day changes.
  for (const double at : {50.5, 55.5, 59.5}) {
    clock.setTimeOfDay(TimeOfDay(23, 59, at));
    ASSERT_TRUE(PassStarted(ctx));
    ASSERT_EQ(TrackPassStep(ctx), PassStep::GoesOn);
  }
  // The time of day falls from 23:59:59.5 to 00:00:10.5, which must read as eleven seconds later
  // and not as a day earlier.
  clock.setTimeOfDay(TimeOfDay(0, 0, 10.5));
  ASSERT_EQ(TrackPassStep(ctx), PassStep::GoesOn);
  // Record 1 is 23:59:50 and record 11 is 00:00:00, so record 22 is 00:00:11, the first one past
  // the clock.
  EXPECT_EQ(state.PassIndex, 22);
  EXPECT_EQ(state.PassTimes[22], "00:00:11");
}

// Armed in the last millisecond before midnight, a pass a minute into the new day is found:
// the date and the time of day come from one reading, not from either side of midnight.
TEST_F(PassFixture, PassJustAfterMidnightIsFoundWhenArmedAtMidnight) {
  WritePathFile(DatedPath("12/23/26", 0, 1, 0));
  ASSERT_TRUE(LoadPathFile(ctx).ok());
  // Mixed readings would miss the pass either way: the 22nd paired with 00:00 puts the 00:01 start
  // a full day ahead, and the 23rd paired with 23:59:59 puts it almost a day in the past.
  MidnightReadings midnight{clock, {2026, 12, 22}, {2026, 12, 23}};
  // Only the clock differs from the fixture's context; the state is the one the path was loaded
  // into.
  Context atMidnight{state, midnight, display, events, mount, camera, options};
  EXPECT_EQ(FindPassStart(atMidnight), PassStart::Found);
}

// A pass starting on the full hour h, seen from 08:00 on 12/22/26, with the complete refusal text
// expected for it.
struct RefusalCase {
  std::string date;
  int h;
  PassStart outcome;
  const char* text;
};

class RefusalTextTest : public PassFixture, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTextTest, SaysWhenThePassIs) {
  WritePathFile(DatedPath(GetParam().date, GetParam().h, 0, 0));
  ASSERT_TRUE(LoadPathFile(ctx).ok());
  clock.setDate({2026, 12, 22});
  clock.setTimeOfDay(TimeOfDay(8, 0, 0));
  ASSERT_EQ(FindPassStart(ctx), GetParam().outcome);
  EXPECT_EQ(PassRefusalText(state, GetParam().outcome), GetParam().text);
  // Since records count from 1, an index above PassCount points at no record: a refused pass
  // leaves nothing to follow.
  EXPECT_GT(state.PassIndex, state.PassCount);
}

// NotToday quotes the first record's time, Over the last one's: 30 records from 23:00:00 end at
// 23:00:29.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, RefusalTextTest,
    ::testing::Values(RefusalCase{"12/23/26", 21, PassStart::NotToday,
                                  "Track not started: the pass starts 12/23/26 21:00:00, not today; load "
                                  "today's pass, or tick Track on that day"},
                      RefusalCase{"12/21/26", 23, PassStart::Over,
                                  "Track not started: the pass is already over: it ended 12/21/26 23:00:29; "
                                  "load a pass still to come"}));

// The start of a record line and the date expected from it; date is compared only when dated is
// true.
struct DateTextCase {
  const char* line;
  bool dated;
  const char* date;
};

class RecordDateTest : public ::testing::TestWithParam<DateTextCase> {};

TEST_P(RecordDateTest, ReadsMonthDayYear) {
  const auto day = ReadRecordDate(GetParam().line);
  // Has to be an ASSERT: if a date were missing where one is due, the block below would be skipped
  // without a word.
  ASSERT_EQ(day.has_value(), GetParam().dated);
  if (day) {
    EXPECT_EQ(DateText(*day), GetParam().date);
  }
}

// 2024 is a leap year and 2025 is not, so 02/29 is a date only in the first. Text that is no date,
// and an empty line, must give no value either.
INSTANTIATE_TEST_SUITE_P(Lines, RecordDateTest,
                         ::testing::Values(DateTextCase{"06/21/05|03:15:30|", true, "06/21/05"},
                                           DateTextCase{"02/29/24|", true, "02/29/24"},
                                           DateTextCase{"02/29/25|", false, ""},
                                           DateTextCase{"13/01/26|", false, ""},
                                           DateTextCase{"ISS (ZAR|", false, ""},
                                           DateTextCase{"", false, ""}));

}  // namespace
}  // namespace orv
