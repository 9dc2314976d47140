#include "video/altaz_offset.h"

#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <vector>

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
                                           HADecCase{45, 135, 66.22, 56.88,
                                                     0.005},  // north-west, west of the meridian
                                           HADecCase{45, 45, 30.08, 4.10, 0.005},
                                           HADecCase{45, 225, -66.22, 56.88, 0.005},  // mirror of 135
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

// ERFA, the IAU's reference routines, measures azimuth from north through east; the path
// file measures it from south through west, half a turn further on.
constexpr double kRad = std::numbers::pi / 180.0;
double ErfaAzimuth(double az) { return std::fmod(az + 180.0, 360.0) * kRad; }

struct SkyPoint {
  double latitude, alt, az;
};

std::ostream& operator<<(std::ostream& os, const SkyPoint& p) {
  return os << "latitude " << p.latitude << " alt " << p.alt << " az " << p.az;
}

// Every tenth degree of azimuth and altitude from 5 to 85, at latitudes from -60 to +60.
std::vector<SkyPoint> WholeSky() {
  std::vector<SkyPoint> points;
  for (double latitude = -60; latitude <= 60; latitude += 20)
    for (double alt = 5; alt < 90; alt += 10)
      for (double az = 0; az < 360; az += 10) points.push_back({latitude, alt, az});
  return points;
}

TEST(AltAzToHADecOverTheSky, AgreesWithERFA) {
  for (const SkyPoint& p : WholeSky()) {
    double ha = 0, dec = 0;
    AltAzToHADec(p.alt, p.az, ha, dec, p.latitude);
    double refHa = 0, refDec = 0;
    eraAe2hd(ErfaAzimuth(p.az), p.alt * kRad, p.latitude * kRad, &refHa, &refDec);
    EXPECT_NEAR(std::remainder(ha - refHa / kRad, 360.0), 0.0, 1e-9) << p;
    EXPECT_NEAR(dec, refDec / kRad, 1e-9) << p;
    // ERFA's inverse brings the hour angle and declination back to where they came from.
    double az = 0, el = 0;
    eraHd2ae(ha * kRad, dec * kRad, p.latitude * kRad, &az, &el);
    EXPECT_NEAR(std::remainder(az - ErfaAzimuth(p.az), 2 * std::numbers::pi), 0.0, 1e-9) << p;
    EXPECT_NEAR(el, p.alt * kRad, 1e-9) << p;
  }
}

// A tenth of a degree in the picture, either way on either axis, against the difference
// of ERFA's conversions at the two points.
TEST(AltAzOffsetOverTheSky, AgreesWithERFAsDifference) {
  const double offsets[][2] = {{0.1, 0}, {-0.1, 0}, {0, 0.1}, {0, -0.1}, {0.07, -0.05}};
  for (const SkyPoint& p : WholeSky()) {
    for (const auto& [dAz, dAlt] : offsets) {
      double errRA = 1e9, errDec = 1e9;
      AltAzOffsetToEquatorial(p.az, p.alt, dAz, dAlt, errRA, errDec, p.latitude);
      double ha0 = 0, dec0 = 0, ha1 = 0, dec1 = 0;
      eraAe2hd(ErfaAzimuth(p.az), p.alt * kRad, p.latitude * kRad, &ha0, &dec0);
      eraAe2hd(ErfaAzimuth(p.az + dAz), (p.alt + dAlt) * kRad, p.latitude * kRad, &ha1, &dec1);
      const double refRA = std::remainder(ha0 - ha1, 2 * std::numbers::pi) / kRad;
      EXPECT_NEAR(errRA, refRA, 1e-9) << p << " dAz " << dAz << " dAlt " << dAlt;
      EXPECT_NEAR(errDec, (dec1 - dec0) / kRad, 1e-9) << p << " dAz " << dAz << " dAlt " << dAlt;
    }
  }
}

// Below the pole the meridian is where the hour angle turns from +180 to -180: an offset
// across it is a small change of right ascension, not most of a turn.
TEST(AltAzOffset, AcrossTheMeridianBelowThePoleIsTheShortWay) {
  for (const double az : {179.95, 180.05}) {
    const double dAz = az < 180 ? 0.1 : -0.1;
    double errRA = 0, errDec = 0;
    AltAzOffsetToEquatorial(az, 10.0, dAz, 0.0, errRA, errDec, 40.0);
    double ha0 = 0, dec0 = 0, ha1 = 0, dec1 = 0;
    eraAe2hd(ErfaAzimuth(az), 10.0 * kRad, 40.0 * kRad, &ha0, &dec0);
    eraAe2hd(ErfaAzimuth(az + dAz), 10.0 * kRad, 40.0 * kRad, &ha1, &dec1);
    EXPECT_LT(std::abs(errRA), 1.0) << az;
    EXPECT_NEAR(errRA, std::remainder(ha0 - ha1, 2 * std::numbers::pi) / kRad, 1e-9) << az;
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
