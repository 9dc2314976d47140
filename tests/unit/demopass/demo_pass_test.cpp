#include "sim/demopass/demo_pass.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <vector>

#include "core/testing/fake_clock.h"
#include "core/testing/fake_display.h"
#include "core/testing/fake_event_pump.h"
#include "core/testing/fake_mount_port.h"
#include "core/testing/fake_world.h"
#include "pass/pass_tables.h"
#include "pass/path_file.h"
#include "video/altaz_offset.h"

namespace orv {
namespace {

// A sidereal clock that reads 6 h at local midnight.
double Sidereal(double seconds) { return std::fmod(6.0 + seconds * 1.00273790935 / 3600.0, 24.0); }

constexpr double kLatitude = 40.0;

double Separation(const PassRecord& a, const PassRecord& b) {
  constexpr double kDeg = 3.14159265358979323846 / 180.0;
  const double cosine = std::sin(a.decDegrees * kDeg) * std::sin(b.decDegrees * kDeg) +
                        std::cos(a.decDegrees * kDeg) * std::cos(b.decDegrees * kDeg) *
                            std::cos((a.raHours - b.raHours) * 15.0 * kDeg);
  return std::acos(std::min(1.0, cosine)) / kDeg;
}

TEST(DemoPass, RisesCulminatesAndSetsOneRecordASecond) {
  const auto records = MakeDemoPass(kLatitude, 43200.0, Sidereal);
  ASSERT_GT(records.size(), 120u);
  double highest = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_GE(records[i].altitude, 15.0 - 1e-9);
    highest = std::max(highest, records[i].altitude);
    if (i > 0) {
      EXPECT_DOUBLE_EQ(records[i].timeOfDaySeconds - records[i - 1].timeOfDaySeconds, 1.0);
      // A low-orbit satellite crosses the sky at well under two degrees a second.
      EXPECT_LT(Separation(records[i], records[i - 1]), 2.0);
      EXPECT_GT(Separation(records[i], records[i - 1]), 0.05);
    }
  }
  EXPECT_GT(highest, 45.0);
}

// The program's own conversion settles the hour angle's quadrant by azimuth, which holds
// for the southern half of the sky; the pass crosses it for long enough to check.
TEST(DemoPass, EquatorialAndHorizontalPositionsAgree) {
  int checked = 0;
  for (const PassRecord& r : MakeDemoPass(kLatitude, 43200.0, Sidereal)) {
    if (r.azimuth > 90.0 && r.azimuth < 270.0) continue;
    ++checked;
    double hourAngle = 0, dec = 0;
    AltAzToHADec(r.altitude, r.azimuth, hourAngle, dec, kLatitude);
    EXPECT_NEAR(dec, r.decDegrees, 1e-6);
    double ra = std::fmod(Sidereal(r.timeOfDaySeconds) - hourAngle / 15.0 + 48.0, 24.0);
    EXPECT_NEAR(std::remainder(ra - r.raHours, 24.0), 0.0, 1e-6) << r.timeOfDaySeconds;
  }
  EXPECT_GT(checked, 60);
}

// Seen from the stars, a circular orbit is one plane through the Earth's centre swept at one
// angular rate, sqrt(mu / r^3), whatever the Earth does beneath it. Each record is put back
// where it was in space: the site at its sidereal time on a round Earth of the demonstration
// orbit's radius, plus the range along the record's RA and Dec that reaches the orbit's
// height at the record's altitude.
TEST(DemoPass, IsACircularOrbitFixedAmongTheStars) {
  constexpr double kDeg = 3.14159265358979323846 / 180.0;
  constexpr double kEarthRadiusKm = 6371.0;
  const DemoOrbit orbit;
  const double radius = kEarthRadiusKm + orbit.heightKm;
  const double radiansPerSecond = std::sqrt(398600.4418 / (radius * radius * radius));
  const auto records = MakeDemoPass(kLatitude, 43200.0, Sidereal);
  ASSERT_GT(records.size(), 120u);

  using Vec = std::array<double, 3>;
  std::vector<Vec> inSpace;
  for (const PassRecord& r : records) {
    const double lst = Sidereal(r.timeOfDaySeconds) * 15.0 * kDeg;
    const double phi = kLatitude * kDeg;
    const Vec site{kEarthRadiusKm * std::cos(phi) * std::cos(lst),
                   kEarthRadiusKm * std::cos(phi) * std::sin(lst), kEarthRadiusKm * std::sin(phi)};
    const double ra = r.raHours * 15.0 * kDeg, dec = r.decDegrees * kDeg, alt = r.altitude * kDeg;
    const double range = -kEarthRadiusKm * std::sin(alt) +
                         std::sqrt(radius * radius - std::pow(kEarthRadiusKm * std::cos(alt), 2));
    inSpace.push_back({site[0] + range * std::cos(dec) * std::cos(ra),
                       site[1] + range * std::cos(dec) * std::sin(ra), site[2] + range * std::sin(dec)});
  }
  auto dot = [](const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  const Vec& a = inSpace.front();
  const Vec& b = inSpace.back();
  Vec normal{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  const double length = std::sqrt(dot(normal, normal));
  for (double& c : normal) c /= length;
  for (std::size_t i = 0; i < inSpace.size(); ++i) {
    EXPECT_NEAR(dot(inSpace[i], normal) / radius, 0.0, 1e-9) << "record " << i;
    if (i == 0) continue;
    const double swept = std::acos(std::min(1.0, dot(inSpace[i], inSpace[i - 1]) / (radius * radius)));
    EXPECT_NEAR(swept, radiansPerSecond, 1e-9) << "record " << i;
  }
}

TEST(DemoPass, TheProgramReadsTheFileItWrites) {
  const auto records = MakeDemoPass(kLatitude, 86400.0 - 30.0, Sidereal);  // runs across midnight
  const auto folder = std::filesystem::temp_directory_path() / ("demopass-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "satpath.txt").string();
  ASSERT_TRUE(WriteFileAtomically(path, FormatPathFile("DEMO SAT", records)).ok());

  FakeWorld world;
  world.options.pathFile = path;
  TrackerState& state = world.state;
  FakeDisplay& display = world.display;
  Context& ctx = world.ctx;
  AllocatePassTables(state);
  const Status loaded = LoadPathFile(ctx);
  EXPECT_TRUE(loaded.ok()) << loaded.message();
  EXPECT_FALSE(state.NoPathFile);
  EXPECT_EQ(display.caption(Control::ObjName), "DEMO SAT");
  ASSERT_EQ(state.PassCount, records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_NEAR(state.PassAz[i + 1], records[i].azimuth, 1e-5);
    EXPECT_NEAR(state.PassAlt[i + 1], records[i].altitude, 1e-5);
    EXPECT_NEAR(state.PassRA[i + 1], records[i].raHours, 1e-5);
    EXPECT_NEAR(state.PassDec[i + 1], records[i].decDegrees, 1e-5);
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace orv
