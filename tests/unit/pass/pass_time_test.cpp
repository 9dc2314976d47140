/*
 * Checks three conversions by tables of text and value: a time of day to milliseconds after
 * midnight, a fraction of a day to hh:mm:ss, and an azimuth to degrees. The two readers treat bad
 * text differently: the time reader returns no value, while the azimuth reader falls back to 0.
 */
#include "pass/pass_time.h"

#include <gtest/gtest.h>

#include <optional>

#include "pass/azimuth_text.h"

namespace orv {
namespace {

// No value means the text is refused, which keeps a refusal apart from midnight, whose value is 0.
struct TimeCase {
  const char* text;
  std::optional<std::int64_t> milliseconds;
};

class ReadTimeOfDayTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(ReadTimeOfDayTest, ReadsOnlyTimesOfDay) {
  EXPECT_EQ(ReadTimeOfDay(GetParam().text), GetParam().milliseconds);
}

// The 1000LL makes the product 64 bits wide, like the value compared. 3:15:30 gives 11730 s, so
// 11730000 ms.
constexpr std::int64_t Ms(int h, int m, int s, int ms = 0) { return ((h * 60 + m) * 60 + s) * 1000LL + ms; }

// The hour may have one digit, but minutes and seconds need two, and a decimal point needs a digit
// after it. Decimals beyond the third are cut, not rounded: .9999 gives 999 ms, so a time can't
// spill into the next second.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadTimeOfDayTest,
    ::testing::Values(TimeCase{"03:15:30", Ms(3, 15, 30)}, TimeCase{"3:15:30", Ms(3, 15, 30)},
                      TimeCase{"3:15", Ms(3, 15, 0)}, TimeCase{"23:59:59", Ms(23, 59, 59)},
                      TimeCase{"00:00:00", 0}, TimeCase{"12:00:00.5", Ms(12, 0, 0, 500)},
                      TimeCase{"12:00:00.25", Ms(12, 0, 0, 250)},
                      TimeCase{"12:00:00.9999", Ms(12, 0, 0, 999)}, TimeCase{" 12:00:00 ", Ms(12, 0, 0)},
                      TimeCase{"", std::nullopt}, TimeCase{"24:00:00", std::nullopt},
                      TimeCase{"12:60", std::nullopt}, TimeCase{"12:5", std::nullopt},
                      TimeCase{"12:05:5", std::nullopt}, TimeCase{"12:05:05.", std::nullopt},
                      TimeCase{"123:05", std::nullopt}, TimeCase{"12:05:05:05", std::nullopt},
                      TimeCase{"-1:05", std::nullopt}, TimeCase{"12h05", std::nullopt}));

// Rounding to milliseconds comes first and the cut to whole seconds after it. 86399.9996 s rounds
// to 86400.000 and wraps to midnight; 86399.9994 s rounds to 86399.999 and stays at 23:59:59.
TEST(LongTimeTextTest, WritesTheNearestMillisecondsWholeSeconds) {
  EXPECT_EQ(LongTimeText(0.0), "00:00:00");
  EXPECT_EQ(LongTimeText((20 * 3600 + 15 * 60 + 40.5) / 86400.0), "20:15:40");
  EXPECT_EQ(LongTimeText(86399.9996 / 86400.0), "00:00:00");
  EXPECT_EQ(LongTimeText(86399.9994 / 86400.0), "23:59:59");
}

struct AzimuthCase {
  const char* text;
  double degrees;
};

class AzimuthTest : public ::testing::TestWithParam<AzimuthCase> {};

TEST_P(AzimuthTest, ReadsDegreesInEitherForm) {
  EXPECT_NEAR(ParseAzimuth(GetParam().text), GetParam().degrees, 1e-9);
}

// Results lie from 0 up to but not including 360, so 360.0 becomes 0 and -10 becomes 350. Text
// after a readable number is ignored, as in "12.5#", while text with no finite number at its start
// gives 0.
INSTANTIATE_TEST_SUITE_P(Texts, AzimuthTest,
                         ::testing::Values(AzimuthCase{"8.73667", 8.73667}, AzimuthCase{"08.73667", 8.73667},
                                           AzimuthCase{"240.20493", 240.20493},
                                           AzimuthCase{"359.99999", 359.99999},
                                           AzimuthCase{"240:12:17", 240 + 12 / 60.0 + 17 / 3600.0},
                                           AzimuthCase{"08:44:12", 8 + 44 / 60.0 + 12 / 3600.0},
                                           AzimuthCase{"240:12", 240.2}, AzimuthCase{"45", 45},
                                           AzimuthCase{"360.0", 0}, AzimuthCase{"", 0}, AzimuthCase{"x12", 0},
                                           AzimuthCase{"12.5#", 12.5}, AzimuthCase{"inf", 0},
                                           AzimuthCase{"-10", 350}));

}  // namespace
}  // namespace orv
