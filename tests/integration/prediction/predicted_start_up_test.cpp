// The program given element sets instead of a path file, on the fake clock: start-up
// predicts the next pass into the path file and loads it, ObjName predicts again from the
// clock's time, and the record times land on the clock whatever TimeZone the load applies.

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/assembly.h"
#include "core/testing/fake_clock.h"
#include "core/testing/fake_event_pump.h"
#include "pass/pass_time.h"
#include "sim/session/sim_link_port.h"

namespace orv {
namespace {

const std::string kLowStation =
    "LOW STATION\n"
    "1 90001U 23001A   23171.25000000  .00000000  00000-0  11606-3 0  9994\n"
    "2 90001  51.6416 247.4627 0006703 130.5360 325.0288 15.50125391001002\n";
const std::string kSite = "52.2053,0.1218,50";
// The parameter file's TimeZone, which the loads after start-up apply.
const std::string kParams = "120\r\n160\r\n-7\r\n1\r\n102\r\n15\r\n320\r\n240\r\n0\r\n0\r\n";

// Rises of the low station over the site above 10 degrees (geometric) on 2023-06-21, as
// Skyfield 1.45 finds them, seconds of the UTC day.
constexpr double kSkyfieldRises[] = {(1 * 60 + 57) * 60 + 11.55, (3 * 60 + 33) * 60 + 23.87,
                                     (5 * 60 + 10) * 60 + 6.59};
// Refraction lifts the satellite over 10 degrees up to two seconds before the geometric
// rise on a low pass; the log gives whole seconds.
constexpr double kRiseToleranceSeconds = 3.0;
constexpr double kUtcOffsetSeconds = 2 * 3600.0;

double LocalSecondOfDay(double utcSecondOfDay) { return utcSecondOfDay + kUtcOffsetSeconds; }

std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The local rise times (seconds of the day) of the pass lines that follow the newest
// "Next passes" heading of the log, whose lines begin with the time they were logged.
std::vector<double> LoggedRises(const QString& log) {
  const QString date = "  2023-06-21 ";
  std::vector<double> rises;
  for (const QString& line : log.split('\n')) {
    if (line.contains("Next passes of ")) rises.clear();
    const auto at = line.indexOf(date);
    if (at < 0) continue;
    const auto time = ReadTimeOfDay(line.mid(at + date.size(), 8).toStdString());
    if (time) rises.push_back(static_cast<double>(*time) / 1000.0);
  }
  return rises;
}

class PredictedStartUp : public ::testing::Test {
 protected:
  // Local time 03:00 on 2023-06-21, two hours ahead of UTC.
  FakeClock clock{3.0 / 24.0, {2023, 6, 21}};
  FakeEventPump events{clock};
  std::unique_ptr<sim::Lx200Simulator> mount;
  Assembly assembly{clock, events};
  TrackerState& state = assembly.state;
  TOrvane10f& window = assembly.window;
  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 ("orvane-predicted-" + std::to_string(::getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());

  void SetUp() override {
    clock.setUtcOffsetSeconds(kUtcOffsetSeconds);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "elements.tle") << kLowStation;
    std::ofstream(folder / "Param10f.txt", std::ios::binary) << kParams;
    sim::SimConfig site;
    site.latitudeDeg = 52.2053;
    site.longitudeEastDeg = 0.1218;
    site.utcOffsetHours = kUtcOffsetSeconds / 3600.0;
    mount = std::make_unique<sim::Lx200Simulator>(site, [this] { return clock.unixSeconds(); });
  }
  void TearDown() override {
    assembly.program.reset();
    std::filesystem::remove_all(folder);
  }

  void assemble(const std::string& satellite) {
    Options options;
    options.paramFile = (folder / "Param10f.txt").string();
    options.pathFile = (folder / "satpath.txt").string();
    options.tleFile = (folder / "elements.tle").string();
    options.satellite = satellite;
    options.site = kSite;
    AssemblyHooks hooks;
    hooks.openMount = [this](const Options&, sim::Simulation*) {
      return std::make_unique<sim::SimLinkPort>(*mount);
    };
    hooks.openCamera = [](int, int, std::string&, sim::Simulation*) {
      return std::unique_ptr<FrameSource>();
    };
    ASSERT_TRUE(assembly.assemble(options, std::move(hooks)).ok());
  }
  QString log() { return window.messageLog()->toPlainText(); }
  double firstRecordSecond() {
    return static_cast<double>(ReadTimeOfDay(state.PassTimes[1]).value_or(-1)) / 1000.0;
  }
};

TEST_F(PredictedStartUp, LoadsTheNextPassAndListsThreeThenObjNamePredictsAgain) {
  assemble("low station");
  assembly.program->FormCreate();
  ASSERT_TRUE(state.Ready);

  // Start-up loads before the parameters are read, with TimeZone 0.
  EXPECT_TRUE(std::filesystem::exists(folder / "satpath.txt"));
  EXPECT_TRUE(window.caption(Control::ObjName).starts_with("LOW STATION 2023-06-21 01:57:1"));
  EXPECT_NEAR(firstRecordSecond(), LocalSecondOfDay(kSkyfieldRises[0]), kRiseToleranceSeconds);
  const std::vector<double> rises = LoggedRises(log());
  ASSERT_EQ(rises.size(), std::size(kSkyfieldRises)) << log().toStdString();
  for (std::size_t k = 0; k < rises.size(); ++k)
    EXPECT_NEAR(rises[k], LocalSecondOfDay(kSkyfieldRises[k]), kRiseToleranceSeconds) << "pass " << k + 1;
  EXPECT_TRUE(log().contains("for TimeZone 0."));

  // After the first pass, at 04:10 local, a click brings in the second, written for the
  // parameter file's TimeZone, and its records still fall on the clock.
  ASSERT_EQ(state.TimeZone, -7);
  clock.setTimeOfDay((4.0 + 10.0 / 60.0) / 24.0);
  window.findChild<QPushButton*>("ObjName")->click();
  EXPECT_FALSE(state.NoPathFile);
  EXPECT_TRUE(window.caption(Control::ObjName).starts_with("LOW STATION 2023-06-21 03:33:2"));
  EXPECT_NEAR(firstRecordSecond(), LocalSecondOfDay(kSkyfieldRises[1]), kRiseToleranceSeconds);
  EXPECT_NEAR(LoggedRises(log()).front(), LocalSecondOfDay(kSkyfieldRises[1]), kRiseToleranceSeconds);
  EXPECT_TRUE(log().contains("for TimeZone -7."));
}

TEST_F(PredictedStartUp, AFailedPredictionKeepsTheOldPathFileAndSaysWhy) {
  const std::string old = "old\r\nOLD PASS\r\n\r\n\r\n\r\n\r\n00/00/00|03:00:05|1|20|1|2\r\n";
  std::ofstream(folder / "satpath.txt", std::ios::binary) << old;
  assemble("99999");
  assembly.program->FormCreate();
  EXPECT_TRUE(log().contains("No pass predicted; the path file is left as it was:"));
  EXPECT_TRUE(log().contains("99999"));
  EXPECT_EQ(Read(folder / "satpath.txt"), old);
  EXPECT_EQ(window.caption(Control::ObjName), "OLD PASS");
}

}  // namespace
}  // namespace orv
