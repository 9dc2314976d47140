// Whether a pass loaded from its path file can be armed at a given time, and the reason
// given when it cannot.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "pass/pass_tracker.h"
#include "pass/path_file.h"
#include "pass_fixture.h"

namespace orv {
namespace {

using testing::PassFixture;
using testing::TimeOfDay;

const std::string kHeader = "Pass prediction\nTEST SAT\nh3\nh4\nh5\nh6\n";

// `count` records one second apart from h:m:s, or back in time with `step` -1, written as
// a prediction tool writes them, undated (00/00/00, as the demonstration pass has it) so
// that the clock's time of day alone places them.
std::string Records(int h, int m, int s, int count, int step = 1) {
  std::string text;
  for (int k = 0; k < count; ++k) {
    const long second = (((h * 60L + m) * 60 + s + step * k) % 86400 + 86400) % 86400;
    char line[96];
    std::snprintf(line, sizeof line, "00/00/00|%02ld:%02ld:%02ld|180.0|+30.0|%08.5f|+%08.5f\n", second / 3600,
                  second / 60 % 60, second % 60, 10.0 + 0.001 * k, 20.0 + 0.01 * k);
    text += line;
  }
  return text;
}

struct ArmingCase {
  const char* name;
  std::string records;
  double clock;        // time of day
  const char* reason;  // a part of the refusal; empty when the pass can be armed
};

void PrintTo(const ArmingCase& c, std::ostream* out) { *out << c.name; }

class PassArming : public PassFixture, public ::testing::WithParamInterface<ArmingCase> {};

TEST_P(PassArming, SaysWhyAPassCannotBeArmed) {
  const ArmingCase& c = GetParam();
  WritePathFile(kHeader + c.records);
  ASSERT_TRUE(LoadPathFile(ctx).ok());
  clock.setTimeOfDay(c.clock);
  const Status armable = CheckPassToArm(ctx);
  if (std::string(c.reason).empty()) {
    EXPECT_TRUE(armable.ok()) << armable.message();
  } else {
    ASSERT_FALSE(armable.ok());
    EXPECT_NE(armable.message().find(c.reason), std::string::npos) << armable.message();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Passes, PassArming,
    ::testing::Values(
        ArmingCase{"OnlyTheHeader", "", TimeOfDay(20, 0, 0), "has no records"},
        ArmingCase{"RunningBackwards", Records(20, 15, 40, 10, -1), TimeOfDay(20, 0, 0),
                   "out of order: record 2 (20:15:39) comes before record 1 (20:15:40)"},
        ArmingCase{"BackwardsLaterOn", Records(20, 15, 30, 10) + Records(20, 15, 35, 5), TimeOfDay(20, 0, 0),
                   "record 11 (20:15:35) comes before record 10 (20:15:39)"},
        ArmingCase{"TooShortForTheSearch", Records(20, 15, 30, 6), TimeOfDay(20, 0, 0),
                   "no start found: the pass has 6 records"},
        ArmingCase{"AlreadyOver", Records(20, 15, 30, 20), TimeOfDay(20, 30, 0),
                   "already over: its records end at 20:15:49 and the clock reads 20:30:00"},
        ArmingCase{"OverBySecond", Records(20, 15, 30, 20), TimeOfDay(20, 15, 50), "already over"},
        ArmingCase{"LastRecordNow", Records(20, 15, 30, 20), TimeOfDay(20, 15, 49), ""},
        ArmingCase{"UnderWay", Records(20, 15, 30, 20), TimeOfDay(20, 15, 40), ""},
        ArmingCase{"StillToCome", Records(20, 15, 30, 20), TimeOfDay(20, 0, 0), ""},
        ArmingCase{"AcrossMidnightToCome", Records(23, 59, 55, 20), TimeOfDay(23, 59, 0), ""},
        ArmingCase{"AcrossMidnightUnderWay", Records(23, 59, 55, 20), TimeOfDay(0, 0, 5), ""},
        ArmingCase{"AcrossMidnightOver", Records(23, 59, 55, 20), TimeOfDay(0, 5, 0),
                   "its records end at 00:00:14"}),
    [](const ::testing::TestParamInfo<ArmingCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orv
