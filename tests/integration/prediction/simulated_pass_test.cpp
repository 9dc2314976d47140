// The simulation's demonstration pass comes from the predictor: an element set in the
// simulation's folder, of epoch now by the clock it is given, whose pass rises when asked;
// the simulated finder shows the satellite where SGP4 puts it, off by the error the
// settings ask for and by nothing else.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/testing/fake_clock.h"
#include "predict/pass_finder.h"
#include "predict/tle_reader.h"
#include "sim/session/simulation.h"

namespace orv {
namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;

double Separation(double ra1, double dec1, double ra2, double dec2) {
  const double c = std::sin(dec1 * kDeg) * std::sin(dec2 * kDeg) +
                   std::cos(dec1 * kDeg) * std::cos(dec2 * kDeg) * std::cos((ra1 - ra2) * 15.0 * kDeg);
  return std::acos(std::min(1.0, c)) / kDeg;
}

struct ErrorCase {
  const char* name;
  double alongTrackSeconds;
  double crossTrackDeg;
  double minSeparationDeg, maxSeparationDeg;  // from the prediction at the same instant
  // The prediction this much later is nearer than the tolerance: the satellite runs early
  // along its orbit while the Earth, and the site with it, keep their time.
  double predictionShiftSeconds, shiftToleranceDeg;
};

// A simulation's folder of its own for each test, removed after it.
class SimulationFolder : public ::testing::Test {
 protected:
  static std::string TestName() {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    return name;
  }
  // 21:30 local (UTC) on 2026-12-22; the simulation reads the clock's UTC.
  FakeClock clock{21.5 / 24.0};
  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 ("orvane-simpass-" + std::to_string(::getpid()) + "-" + TestName());
  void SetUp() override { std::filesystem::create_directories(folder); }
  void TearDown() override { std::filesystem::remove_all(folder); }
};

class SimulatedPass : public SimulationFolder, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(SimulatedPass, ElementsInTheFolderRiseOnTimeAndTheFinderShowsSgp4WithTheAskedError) {
  const ErrorCase& c = GetParam();
  sim::SimulationSettings settings;
  settings.workDir = folder.string();
  settings.onPty = false;
  settings.utcOffsetHours = 0.0;
  settings.leadSeconds = 75;
  settings.minimumAltitudeDeg = 15;
  settings.alongTrackSeconds = c.alongTrackSeconds;
  settings.crossTrackDeg = c.crossTrackDeg;
  Status status = Status::Ok();
  const double start = clock.unixSeconds();
  auto simulation = sim::Simulation::Start(clock, settings, status);
  ASSERT_TRUE(simulation) << status.message();

  predict::TleCatalogue catalogue;
  ASSERT_TRUE(predict::ReadTleFile(simulation->tleFile(), catalogue).ok());
  ASSERT_EQ(catalogue.sets.size(), 1u);
  EXPECT_TRUE(catalogue.problems.empty());
  const predict::Elements& elements = catalogue.sets.front();
  EXPECT_EQ(elements.name, simulation->satellite());
  EXPECT_NEAR(predict::JulianToUnix(elements.epochJd, elements.epochJdFraction), start, 0.001);

  predict::Sgp4 sgp4;
  ASSERT_TRUE(predict::Sgp4::Create(elements, sgp4).ok());
  predict::SkyClock sky;
  ASSERT_TRUE(predict::SkyClock::Create(start, start + 3600, 0.0, sky).ok());
  const predict::Observer site({settings.latitudeDeg, settings.longitudeEastDeg, 0.0});
  const predict::SatelliteSky predicted(sgp4, site, sky, true);
  std::vector<predict::Pass> passes;
  ASSERT_TRUE(
      predict::FindPasses(predicted, {start, start + 3600, settings.minimumAltitudeDeg}, passes).ok());
  ASSERT_FALSE(passes.empty());
  const predict::Pass& pass = passes.front();
  EXPECT_NEAR(pass.rise.unixSeconds - start, settings.leadSeconds, 1.0);
  EXPECT_NEAR(simulation->riseUnix(), pass.rise.unixSeconds, 0.01);
  EXPECT_GT(pass.culmination.altitudeDeg, 40.0);
  EXPECT_LT(pass.culmination.altitudeDeg, 60.0);

  for (double t = pass.rise.unixSeconds; t <= pass.set.unixSeconds; t += 20.0) {
    double ra = 0, dec = 0;
    ASSERT_TRUE(simulation->sky().satelliteAt(t, ra, dec)) << t - start;
    predict::SkyPosition now, shifted;
    ASSERT_TRUE(predicted.Position(t, now).ok());
    ASSERT_TRUE(predicted.Position(t + c.predictionShiftSeconds, shifted).ok());
    const double off = Separation(ra, dec, now.equatorial.raHours, now.equatorial.decDeg);
    EXPECT_GE(off, c.minSeparationDeg) << t - start;
    EXPECT_LE(off, c.maxSeparationDeg) << t - start;
    EXPECT_LT(Separation(ra, dec, shifted.equatorial.raHours, shifted.equatorial.decDeg), c.shiftToleranceDeg)
        << t - start;
  }
}

// Half a second early is 3.8 km along the orbit; the site turns 0.2 km with the Earth in
// that time. Across the track, 0.012 degrees of Earth-central angle is 1.4 km at the orbit.
// Both are seen from 600 to 1500 km away.
INSTANTIATE_TEST_SUITE_P(Errors, SimulatedPass,
                         ::testing::Values(ErrorCase{"exact", 0.0, 0.0, 0.0, 1e-6, 0.0, 1e-6},
                                           ErrorCase{"early", 0.5, 0.0, 0.05, 0.5, 0.5, 0.03},
                                           ErrorCase{"aside", 0.0, 0.012, 0.05, 0.15, 0.0, 0.15}),
                         [](const auto& info) { return std::string(info.param.name); });

// A newcomer's first pass: the program idle from the start, as while the hints are read and
// before Track is ticked. The pass stays for over a minute; once too near to be armed in
// time it is replaced by one as far ahead again; an armed pass is never replaced.
using DemonstrationPass = SimulationFolder;

TEST_F(DemonstrationPass, GivesANewcomerOverAMinuteBeforeItIsReplaced) {
  sim::SimulationSettings settings;
  settings.workDir = folder.string();
  settings.onPty = false;
  settings.utcOffsetHours = 0.0;
  Status status = Status::Ok();
  auto simulation = sim::Simulation::Start(clock, settings, status);
  ASSERT_TRUE(simulation) << status.message();
  const double firstRise = simulation->riseUnix();

  clock.advanceSeconds(60.0);
  EXPECT_FALSE(simulation->keepPassAhead(true));
  EXPECT_DOUBLE_EQ(simulation->riseUnix(), firstRise);

  clock.advanceSeconds(firstRise - sim::kArmingSeconds - clock.unixSeconds() + 1.0);
  EXPECT_FALSE(simulation->keepPassAhead(false));
  EXPECT_DOUBLE_EQ(simulation->riseUnix(), firstRise);
  EXPECT_TRUE(simulation->keepPassAhead(true));
  EXPECT_NEAR(simulation->riseUnix() - clock.unixSeconds(), sim::kRenewedLeadSeconds, 1.0);
}

}  // namespace
}  // namespace orv
