// A pass written by orvane10f-passes --write, loaded by the tracker's own path-file reader
// and followed second by second on the fake clock.

#include <gtest/gtest.h>

#include <cmath>

#include "pass/pass_time.h"
#include "pass/pass_tracker.h"
#include "pass/path_file.h"
#include "pass_fixture.h"
#include "passes_cli_fixture.h"

namespace orv::predict {
namespace {

using orv::testing::PassFixture;
using testing::CliFolder;
using testing::kFrom;
using testing::kLowStation;
using testing::kSite;

// The first pass of the low station over the site after kFrom, as Skyfield has it (rise
// 01:57:11.38 UTC on 2023-06-21, set 02:03:16.19 UTC, geometric altitude 10 degrees): the
// records run from the first whole second after the rise to the last before the set.
constexpr long kRiseSecondOfDay = (1 * 60 + 57) * 60 + 12;
constexpr long kSetSecondOfDay = (2 * 60 + 3) * 60 + 16;
constexpr int kTimeZone = 3;

class PathFileTracking : public PassFixture {
 protected:
  CliFolder cli;
};

TEST_F(PathFileTracking, WrittenPassIsLoadedAndFollowedToItsEnd) {
  cli.Write("elements.tle", kLowStation);
  // TimeZone 3: the file's times run three hours behind the computer's clock (UTC here).
  cli.Write("Param10f.txt", "120\r\n160\r\n3\r\n1\r\n102\r\n15\r\n320\r\n240\r\n0\r\n0\r\n");
  const auto run = cli.Run({"--tle", "elements.tle", "--site", kSite, "--from", kFrom, "--hours", "3",
                            "--satellite", "90001", "--no-refraction", "--write", "1"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("for TimeZone 3 (Param10f.txt line 3)"), std::string::npos) << run.out;

  const std::string text = cli.Read("satpath.txt");
  // Records are dated in the zone of their times: three hours before 01:57 UTC is the 20th.
  EXPECT_NE(text.find("\n06/20/23|22:57:12|"), std::string::npos);

  options.pathFile = (cli.folder / "satpath.txt").string();
  state.TimeZone = kTimeZone;
  ASSERT_TRUE(LoadPathFile(ctx).ok());
  EXPECT_EQ(display.caption(Control::ObjName), "LOW STATION 2023-06-21 01:57:11 UTC");
  const int records = static_cast<int>(kSetSecondOfDay - kRiseSecondOfDay) + 1;
  ASSERT_EQ(state.PassCount, records);
  EXPECT_EQ(state.PassTimes[1], TimeText(kRiseSecondOfDay * 1000));
  EXPECT_EQ(state.PassTimes[records], TimeText(kSetSecondOfDay * 1000));
  // Rising in the south-west: the tracker's azimuth counts from the south towards the west.
  EXPECT_GT(state.PassAz[1], 0.0);
  EXPECT_LT(state.PassAz[1], 90.0);
  EXPECT_NEAR(state.PassAlt[1], 10.0, 0.1);
  EXPECT_NEAR(state.PassAlt[records], 10.0, 0.1);

  ASSERT_EQ(FindPassStart(ctx), PassStart::Found);
  const int pickUp = state.PassIndex;
  const double start = static_cast<double>(kRiseSecondOfDay + pickUp - 1) / 86400.0;
  clock.setTimeOfDay(start - 0.5 / 86400.0);
  EXPECT_FALSE(PassStarted(ctx));
  clock.setTimeOfDay(start);
  ASSERT_TRUE(PassStarted(ctx));

  // Each whole second moves the segment on by one record: from the record after the first
  // one not yet past, to the record after that, so the target leads the clock smoothly.
  for (int elapsed = 0; pickUp + elapsed + 4 <= records; ++elapsed) {
    clock.setTimeOfDay(start + (elapsed + 0.5) / 86400.0);
    state.FrameIndex = 0;
    ASSERT_EQ(TrackPassStep(ctx), PassStep::GoesOn) << elapsed << " s into the pass";
    const int current = pickUp + elapsed + 1;
    ASSERT_EQ(state.PassIndex, current) << elapsed << " s into the pass";
    EXPECT_DOUBLE_EQ(state.SegRA0, state.PassRA[current + 1]);
    EXPECT_DOUBLE_EQ(state.SegDec1, state.PassDec[current + 2]);
  }
  clock.setTimeOfDay(static_cast<double>(kSetSecondOfDay + 1) / 86400.0);
  state.FrameIndex = 0;
  EXPECT_EQ(TrackPassStep(ctx), PassStep::LastTarget);
}

}  // namespace
}  // namespace orv::predict
