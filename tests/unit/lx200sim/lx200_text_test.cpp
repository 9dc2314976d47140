/*
 * Pins the simulator's text layer in both directions: numbers to LX200 texts in high and low
 * precision, and the texts of set commands back to numbers. Formatting is compared as exact
 * strings, so rounding, carries, wraps and signs are all fixed by the tables. Parsing is compared
 * as numbers, and a text that breaks the form or the range must come back as an empty result.
 */
#include "sim/lx200/lx200_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orv::sim {
namespace {

// 5h59m59.8s rounds to 60 seconds and must carry through the minutes to 06:00:00; 23.99999 h
// carries past the last hour and wraps to zero. A declination of -0.0001 rounds to zero but keeps
// its minus.
TEST(Lx200Text, FormatsRoundWithCarries) {
  struct Case {
    double value;
    std::string high, low;
  } ra[] = {
      {12.5, "12:30:00", "12:30.0"},
      {23.99999, "00:00:00", "00:00.0"},
      {5.0 + 59.0 / 60 + 59.8 / 3600, "06:00:00", "06:00.0"},
      {-1.0, "23:00:00", "23:00.0"},
  };
  for (const auto& c : ra) {
    EXPECT_EQ(RaText(c.value, true), c.high) << c.value;
    EXPECT_EQ(RaText(c.value, false), c.low) << c.value;
  }
  struct DecCase {
    double value;
    std::string high, low;
  } dec[] = {
      {45.504166666,
       "+45\xDF"
       "30:15",
       "+45\xDF"
       "30"},
      {-5.5,
       "-05\xDF"
       "30:00",
       "-05\xDF"
       "30"},
      {-0.0001,
       "-00\xDF"
       "00:00",
       "-00\xDF"
       "00"},
      {10.99999,
       "+11\xDF"
       "00:00",
       "+11\xDF"
       "00"},
      {90.0,
       "+90\xDF"
       "00:00",
       "+90\xDF"
       "00"},
  };
  for (const auto& c : dec) {
    EXPECT_EQ(DecText(c.value, true), c.high) << c.value;
    EXPECT_EQ(DecText(c.value, false), c.low) << c.value;
  }
  EXPECT_EQ(AzimuthText(359.99999, true),
            "000\xDF"
            "00:00");
  EXPECT_EQ(LongitudeText(-4.5),
            "-004\xDF"
            "30");
  // The clock drops its fraction instead of rounding, so 86399.9 s stays on the last second of the
  // day.
  EXPECT_EQ(ClockText(86399.9), "23:59:59");
}

// The sign must come from the text, not from the degrees number: "-00" with 30 minutes is -0.5.
// Exactly 90 degrees is accepted, one arc second more is refused.
TEST(Lx200Text, ReadsEveryFormTheSetCommandsTake) {
  struct Case {
    std::string text;
    double value;  // NaN: refused
  } ra[] = {
      {"12:34:56", 12 + 34 / 60.0 + 56 / 3600.0},
      {" 12:34:56", 12 + 34 / 60.0 + 56 / 3600.0},
      {"12:34.5", 12 + 34.5 / 60.0},
      {"23:59:59", 23 + 59 / 60.0 + 59 / 3600.0},
      {"24:00:00", NAN},
      {"12:60:00", NAN},
      {"12:34", NAN},
      {"ab:cd:ef", NAN},
      {"", NAN},
  };
  for (const auto& c : ra) {
    const auto got = ParseRaText(c.text);
    // NaN compares unequal even to itself, so refused rows need isnan.
    if (std::isnan(c.value)) {
      EXPECT_FALSE(got) << c.text;
    } else {
      ASSERT_TRUE(got) << c.text;
      EXPECT_NEAR(*got, c.value, 1e-12) << c.text;
    }
  }
  const Case dec[] = {
      {"+45\xDF"
       "30:15",
       45 + 30 / 60.0 + 15 / 3600.0},
      {"-05*30:00", -5.5},
      {"+45\xDF"
       "30",
       45.5},
      {"45:30:00", 45.5},
      {"+00d00m00s", 0.0},
      {"-00\xDF"
       "30:00",
       -0.5},
      {"+90\xDF"
       "00:00",
       90.0},
      {"+90\xDF"
       "00:01",
       NAN},
      {"+45\xDF"
       "75:00",
       NAN},
      {"+45", NAN},
      {"", NAN},
  };
  for (const auto& c : dec) {
    const auto got = ParseDecText(c.text);
    if (std::isnan(c.value)) {
      EXPECT_FALSE(got) << c.text;
    } else {
      ASSERT_TRUE(got) << c.text;
      EXPECT_NEAR(*got, c.value, 1e-12) << c.text;
    }
  }
}

// Clock text becomes seconds since midnight, here 75930; the two-digit year 05 reads as 2005.
TEST(Lx200Text, ClockAndDate) {
  EXPECT_EQ(ParseClockText("21:05:30"), 21 * 3600.0 + 5 * 60 + 30);
  EXPECT_FALSE(ParseClockText("21:05"));
  EXPECT_FALSE(ParseClockText("21:65:00"));
  const auto date = ParseDateText("12/25/05");
  ASSERT_TRUE(date);
  EXPECT_EQ(date->year, 2005);
  EXPECT_EQ(date->month, 12);
  EXPECT_EQ(date->day, 25);
  EXPECT_FALSE(ParseDateText("00/25/05"));
  EXPECT_FALSE(ParseDateText("12-25-05"));
}

}  // namespace
}  // namespace orv::sim
