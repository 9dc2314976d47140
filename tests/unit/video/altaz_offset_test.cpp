#include "video/altaz_offset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace orv {
namespace {

struct HADecCase {
  double alt, az, ha, dec, tolerance;
};

std::ostream& operator<<(std::ostream& os, const HADecCase& c) {
  return os << "alt " << c.alt << " az " << c.az;
}

class AltAzToHADecAt40 : public ::testing::TestWithParam<HADecCase> {};

TEST_P(AltAzToHADecAt40, GivesHourAngleAndDeclination) {
  const HADecCase& c = GetParam();
  double ha = 1e9, dec = 1e9;
  AltAzToHADec(c.alt, c.az, ha, dec, 40.0);
  EXPECT_NEAR(ha, c.ha, c.tolerance);
  EXPECT_NEAR(dec, c.dec, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Sky, AltAzToHADecAt40,
                         ::testing::Values(HADecCase{30, 0, 0, -20, 1e-9},     // on the meridian, south
                                           HADecCase{0, 90, 90, 0, 1e-9},      // west point
                                           HADecCase{0, 270, -90, 0, 1e-9},    // east point
                                           HADecCase{10, 180, 180, 60, 1e-9},  // below the pole, north
                                           HADecCase{45, 135, 113.78, 56.88, 0.005},  // quadrant corrected
                                           HADecCase{45, 45, 30.08, 4.10, 0.005},
                                           HADecCase{45, 225, -113.78, 56.88, 0.005},  // mirror of 135
                                           HADecCase{45, 315, -30.08, 4.10, 0.005}));

struct OffsetCase {
  double dAz, dAlt, errRA, errDec, tolerance;
};

std::ostream& operator<<(std::ostream& os, const OffsetCase& c) {
  return os << "dAz " << c.dAz << " dAlt " << c.dAlt;
}

class OffsetAtAlt30South : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(OffsetAtAlt30South, TurnsPictureOffsetIntoEquatorialChange) {
  const OffsetCase& c = GetParam();
  double errRA = 1e9, errDec = 1e9;
  AltAzOffsetToEquatorial(0.0, 30.0, c.dAz, c.dAlt, errRA, errDec, 40.0);
  EXPECT_NEAR(errRA, c.errRA, c.tolerance);
  EXPECT_NEAR(errDec, c.errDec, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Offsets, OffsetAtAlt30South,
                         ::testing::Values(OffsetCase{0.1, 0, -0.0922, 0.00006, 0.00005},
                                           OffsetCase{0, 0.1, 0, 0.1, 1e-9}, OffsetCase{0, 0, 0, 0, 1e-12}));

TEST(AltAzToHADec, ZeroLatitudeActsAsATinyNorthernLatitude) {
  const double tinyLatitude = 0.0001 / 0.017453292519943295;
  for (const auto& [alt, az] : {std::pair{30.0, 0.0}, {20.0, 100.0}, {60.0, 200.0}, {5.0, 300.0}}) {
    double ha0 = 0, dec0 = 0, ha1 = 0, dec1 = 0;
    AltAzToHADec(alt, az, ha0, dec0, 0.0);
    AltAzToHADec(alt, az, ha1, dec1, tinyLatitude);
    EXPECT_NEAR(ha0, ha1, 1e-9) << alt << " " << az;
    EXPECT_NEAR(dec0, dec1, 1e-9) << alt << " " << az;
  }
}

// Where rounding meets a celestial pole or the top of the sky at the earth's poles, the
// results stay real angles: no NaN reaches the mount, and no declination beyond 90.
struct PoleCase {
  double alt, az, latitude;
};

std::ostream& operator<<(std::ostream& os, const PoleCase& c) {
  return os << "alt " << c.alt << " az " << c.az << " latitude " << c.latitude;
}

class AtThePoles : public ::testing::TestWithParam<PoleCase> {};

TEST_P(AtThePoles, GivesFiniteAnglesWithinRange) {
  const PoleCase& c = GetParam();
  double ha = 0, dec = 0;
  AltAzToHADec(c.alt, c.az, ha, dec, c.latitude);
  ASSERT_TRUE(std::isfinite(ha));
  ASSERT_TRUE(std::isfinite(dec));
  EXPECT_LE(std::abs(dec), 90.0);
  double errRA = 0, errDec = 0;
  AltAzOffsetToEquatorial(c.az, c.alt, 0.01, 0.01, errRA, errDec, c.latitude);
  EXPECT_TRUE(std::isfinite(errRA));
  // A hundredth of a degree in the picture moves the declination by about that much,
  // however close to the pole.
  EXPECT_LT(std::abs(errDec), 0.05);
}

INSTANTIATE_TEST_SUITE_P(Poles, AtThePoles,
                         ::testing::Values(PoleCase{8, 180, 8},     // the north celestial pole
                                           PoleCase{82, 180, 82},   // the same, high up
                                           PoleCase{12, 0, -12},    // the south celestial pole
                                           PoleCase{0.01, 90, 90},  // at the north pole of the earth
                                           PoleCase{0.01, 270, -90}));

TEST(AltAzToHADec, HourAngleAtTheEarthsPoleFollowsAzimuth) {
  double ha = 0, dec = 0;
  AltAzToHADec(0.01, 90.0, ha, dec, 90.0);
  EXPECT_NEAR(ha, 90.0, 1e-6);
}

}  // namespace
}  // namespace orv
