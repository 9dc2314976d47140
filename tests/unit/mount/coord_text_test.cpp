/*
 * Checks the conversions between coordinate texts and numbers, and the forms shown to the
 * operator. ParseRA and ParseDec are lenient and yield a number even for unreadable text, while
 * ParseLatitudeText is strict and returns nothing for a malformed one. The formatters round
 * differently for RA and Dec, which sets the tolerances of the round trip.
 */
#include "mount/coord_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orv {
namespace {

struct ParseCase {
  const char* text;
  double value;
};

// Hours wrap at 24, so 25:00:00 reads as 1.0. A field that cannot be read counts as zero and the
// others still add up: in " 7:0x:30" the minutes are lost but the 30 seconds stay.
TEST(ParseRA, ReadsColumnsOfBothForms) {
  const ParseCase cases[] = {
      {"12:34:56", 12 + 34 / 60.0 + 56 / 3600.0},
      {"12:34:56#", 12 + 34 / 60.0 + 56 / 3600.0},
      {"05.50000", 5.5},
      {"25:00:00", 1.0},
      {"24:00:00", 0.0},
      {"", 0.0},
      {"12:34", 12 + 34 / 60.0},
      {"23.99999", 23.99999},
      {" 7:0x:30", 7 + 30 / 3600.0},  // a blank before a digit, a field cut by a letter
      {"ab:cd:ef", 0.0},
  };
  for (const auto& c : cases) EXPECT_NEAR(ParseRA(c.text), c.value, 1e-12) << c.text;
}

// A blank in the sign column means positive, and decimal degrees are accepted beside the
// sexagesimal form.
TEST(ParseDec, ReadsColumnsOfBothFormsAndTheSign) {
  const ParseCase cases[] = {
      {"+45\xDF"
       "30:15",
       45 + 30 / 60.0 + 15 / 3600.0},
      {"+45\xDF"
       "30:15#",
       45 + 30 / 60.0 + 15 / 3600.0},
      {"-05\xDF"
       "30:00",
       -5.5},
      {"+45\xDF"
       "30",
       45.5},
      {"-12.25000", -12.25},
      {"-00.50000", -0.5},
      {"+00d00m00s", 0.0},
      {"", 0.0},
      {"-00\xDF"
       "30:00",
       -0.5},  // the sign holds below one degree
      {" 10*20:30", 10 + 20 / 60.0 + 30 / 3600.0},
  };
  for (const auto& c : cases) EXPECT_NEAR(ParseDec(c.text), c.value, 1e-12) << c.text;
}

struct FormatCase {
  double value;
  const char* text;
};

// 12.99999 h is 12:59:59.964, which loses its fraction and shows 59 seconds. 12.9999999 h is
// 12:59:59.99964, which rounds to 60.000 and carries to 13:00:00.
TEST(FormatRA, RoundsToTheMillisecondThenDropsIt) {
  const FormatCase cases[] = {
      {12.5, "12:30:00"},       {0.0, "00:00:00"},  {12.99999, "12:59:59"}, {12.9999999, "13:00:00"},
      {23.9999999, "00:00:00"}, {24.0, "00:00:00"}, {-1.0, "23:00:00"},     {1.0 / 3600, "00:00:01"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatRA(c.value), c.text) << c.value;
}

// Dec rounds to the whole second: 10.99999 is 10 degrees 59'59.964" and becomes 11 degrees. The
// minus survives even when every digit rounds to zero.
TEST(FormatDec, TakesTheSignFirstAndCarriesRoundedSeconds) {
  const FormatCase cases[] = {
      {45.5,
       "+45\xDF"
       "30:00"},
      {-5.25,
       "-05\xDF"
       "15:00"},
      {0.0,
       "+00\xDF"
       "00:00"},
      {-0.0001,
       "-00\xDF"
       "00:00"},
      {10.99999,
       "+11\xDF"
       "00:00"},
      {89.999999,
       "+90\xDF"
       "00:00"},
      {-90.0,
       "-90\xDF"
       "00:00"},
      {1.0 + 1.0 / 60 + 1.0 / 3600,
       "+01\xDF"
       "01:01"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDec(c.value), c.text) << c.value;
}

// FormatRA drops the fraction, so it may be off by nearly a whole second; FormatDec rounds, so
// half an arc second is enough.
TEST(FormatAndParse, RoundTripToTheSecond) {
  for (double hours = 0.0; hours < 24.0; hours += 0.37) {
    EXPECT_NEAR(ParseRA(FormatRA(hours)), hours, 1.0 / 3600) << hours;
  }
  for (double degrees = -90.0; degrees <= 90.0; degrees += 1.3) {
    EXPECT_NEAR(ParseDec(FormatDec(degrees)), degrees, 0.5 / 3600 + 1e-12) << degrees;
  }
}

// Converting NaN or infinity to an integer is undefined in C++, so such values need a defined text
// of their own.
TEST(FormatText, NonFiniteNumbersGiveZeroTexts) {
  EXPECT_EQ(FormatRA(std::nan("")), "00:00:00");
  EXPECT_EQ(FormatDec(std::numeric_limits<double>::infinity()),
            "+00\xDF"
            "00:00");
}

struct DisplayCase {
  const char* text;
  const char* shown;
};

// Text shorter than the full form shows as not set. The '#' after the seconds is dropped, but
// anything behind it is kept.
TEST(RADisplayText, MarksUnitsOrSaysNotSet) {
  const DisplayCase cases[] = {
      {"12:34:56", "12h34m56s"}, {"12:34:56#", "12h34m56s"},     {"1234567", "NOT SET"},
      {"", "NOT SET"},           {"12:34:56#xy", "12h34m56sxy"},
  };
  for (const auto& c : cases) EXPECT_EQ(RADisplayText(c.text), c.shown) << c.text;
}

// Units go in by column, whatever separators the text has. The tenth character is dropped, be it
// '#' or the "s" of "+00d00m00s".
TEST(DecDisplayText, MarksUnitsOrSaysNotSet) {
  const DisplayCase cases[] = {
      {"+45\xDF"
       "30:15",
       "+45d30'15\""},
      {"+45\xDF"
       "30:15#",
       "+45d30'15\""},
      {"+00d00m00s", "+00d00'00\""},
      {"+45\xDF"
       "30",
       "NOT SET"},
      {"-05\xDF"
       "30:00#z",
       "-05d30'00\"z"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecDisplayText(c.text), c.shown) << c.text;
}

// The sign is required, seconds are optional but need two digits after a colon, and 90 degrees is
// the inclusive limit. Minutes are sixtieths: 40 degrees 23 is 40.3833, not 40.23.
TEST(ParseLatitudeText, ReadsMinutesAsMinutes) {
  struct Case {
    const char* text;
    std::optional<double> degrees;
  };
  const Case cases[] = {
      {"+40\xDF"
       "23",
       40 + 23 / 60.0},
      {"-33\xDF"
       "52",
       -(33 + 52 / 60.0)},
      {"-00\xDF"
       "30",
       -0.5},
      {"+51*28", 51 + 28 / 60.0},
      {"+40\xDF"
       "23:30",
       40 + 23 / 60.0 + 30 / 3600.0},
      {"+90\xDF"
       "00",
       90.0},
      {"+90\xDF"
       "01",
       std::nullopt},
      {"+40\xDF"
       "60",
       std::nullopt},
      {"40\xDF"
       "23",
       std::nullopt},
      {"+4a\xDF"
       "23",
       std::nullopt},
      {"+40\xDF"
       "23:5",
       std::nullopt},
      {"+40\xDF"
       "23.30",
       std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto got = ParseLatitudeText(c.text);
    // Presence is compared first and ends the test on a mismatch, so both optionals hold a value
    // when they are dereferenced below.
    ASSERT_EQ(got.has_value(), c.degrees.has_value()) << c.text;
    if (got) {
      EXPECT_NEAR(*got, *c.degrees, 1e-12) << c.text;
    }
  }
}

}  // namespace
}  // namespace orv
