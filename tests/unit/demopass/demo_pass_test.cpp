#include "sim/demopass/demo_pass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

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
