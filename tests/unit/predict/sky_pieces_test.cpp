// The parts of the prediction that the Skyfield comparison does not reach: the Sun and the
// Earth's shadow, the path file's text, the choice of a satellite by name or number, and
// the TimeZone the passes program assumes.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "predict/cli/pass_table.h"
#include "predict/cli/time_zone_param.h"
#include "predict/next_pass.h"
#include "predict/path_file_text.h"
#include "predict/satellite_choice.h"
#include "predict/satellite_sky.h"

namespace orv::predict {
namespace {

double UnixOf(int year, int month, int day, int hour, int minute) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  return static_cast<double>(timegm(&t));
}

struct SunCase {
  const char* when;
  double unix;
  double decDeg;  // the Sun's apparent declination, from the almanac
};

// The solstice and the equinoxes of 2023 (to the minute), when the Sun's declination is at
// its extreme or crosses the equator.
TEST(SunDirection, DeclinationAtTheSolsticeAndEquinoxes) {
  const std::vector<SunCase> cases = {
      {"March equinox 2023-03-20 21:24", UnixOf(2023, 3, 20, 21, 24), 0.0},
      {"June solstice 2023-06-21 14:58", UnixOf(2023, 6, 21, 14, 58), 23.4372},
      {"September equinox 2023-09-23 06:50", UnixOf(2023, 9, 23, 6, 50), 0.0},
      {"December solstice 2023-12-22 03:27", UnixOf(2023, 12, 22, 3, 27), -23.4365},
  };
  for (const SunCase& c : cases) {
    SkyClock clock;
    ASSERT_TRUE(SkyClock::Create(c.unix - 86400, c.unix + 86400, 0, clock).ok());
    EarthAngles angles;
    ASSERT_TRUE(clock.Angles(c.unix, angles).ok());
    const Equatorial sun = OfDate(clock.SunEarthFixed(angles), angles.gast);
    // The Sun moves 0.4 arcminutes of declination a minute near an equinox.
    EXPECT_NEAR(sun.decDeg, c.decDeg, 0.01) << c.when;
  }
}

struct LightingCase {
  const char* name;
  Vec3 satelliteKm;
  Vec3 up;
  bool sunlit;
  bool visible;
};

// The Sun along +x; sites and satellites placed around the Earth's shadow cylinder.
TEST(Lighting, EarthShadowAndTwilight) {
  const Vec3 sun = {1, 0, 0};
  const Vec3 dusk = Unit(Vec3{-std::sin(0.2), std::cos(0.2), 0});  // Sun 11.5 degrees below
  const Vec3 noon = {1, 0, 0};
  const std::vector<LightingCase> cases = {
      {"on the day side", {7000, 0, 0}, noon, true, false},
      {"behind the Earth", {-7000, 0, 0}, dusk, false, false},
      {"behind, just inside the shadow", {-7000, 6300, 0}, dusk, false, false},
      {"behind, just outside the shadow", {-7000, 6450, 0}, dusk, true, true},
      {"over the terminator, dark sky", {0, 6800, 0}, dusk, true, true},
      {"sunlit, bright sky", {0, 6800, 0}, Unit(Vec3{-0.05, 1, 0}), true, false},
  };
  for (const LightingCase& c : cases) {
    const Lighting l = LightingOf(c.satelliteKm, sun, c.up);
    EXPECT_EQ(l.sunlit, c.sunlit) << c.name;
    EXPECT_EQ(l.visible(), c.visible) << c.name;
  }
}

SkyPosition At(double unix, double azFromNorth, double alt, double ra, double dec) {
  SkyPosition p;
  p.unixSeconds = unix;
  p.horizontal = {azFromNorth, alt, 1000};
  p.equatorial = {ra, dec};
  return p;
}

TEST(PathFileText, HeaderRecordsAndTheTrackersConventions) {
  const double t = UnixOf(2023, 6, 20, 23, 59) + 59;
  const std::vector<SkyPosition> records = {At(t, 180.0, 45.5, 23.999999, -5.25),
                                            At(t + 1, 359.999999, 10.0, 1.5, 60)};
  // Local time UTC+2 and TimeZone -7: the file runs nine hours ahead of UTC.
  const std::string text = PathFileText({"SAT 2023-06-20", "here", "epoch then"}, {-7, 7200}, records);
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[1], "SAT 2023-06-20");
  // North is 180 in the tracker's azimuth, south 0; RA and azimuth that round up to a whole
  // turn are written as 0; the date is that of the written time.
  EXPECT_EQ(lines[6], "06/21/23|08:59:59|000.00000|+45.50000|00.00000|-05.25000");
  EXPECT_EQ(lines[7], "06/21/23|09:00:00|180.00000|+10.00000|01.50000|+60.00000");
  EXPECT_EQ(lines[6].find('|'), 8u);
}

Elements Named(std::string name, int number) {
  Elements e;
  e.name = std::move(name);
  e.catalogNumber = number;
  return e;
}

struct ChoiceCase {
  const char* query;
  int number;           // the catalogue number chosen; 0 when none is
  const char* message;  // part of the error when none is
};

TEST(ChooseSatellite, ByNumberWholeNameOrTheOnlyNameContainingIt) {
  const std::vector<Elements> sets = {Named("ISS (ZARYA)", 25544), Named("ISS DEB", 47853),
                                      Named("HST", 20580), Named("", 43013)};
  const std::vector<ChoiceCase> cases = {
      {"25544", 25544, ""},
      {"iss (zarya)", 25544, ""},
      {"zarya", 25544, ""},
      {"hst", 20580, ""},
      {"NORAD 43013", 43013, ""},
      {"iss", 0, "matches 2 satellites: ISS (ZARYA), ISS DEB"},
      {"HTS", 0, "the closest names are HST"},
      {"99999", 0, "no satellite with catalogue number 99999"},
  };
  for (const ChoiceCase& c : cases) {
    std::size_t index = 0;
    const Status chosen = ChooseSatellite(sets, c.query, index);
    if (c.number != 0) {
      ASSERT_TRUE(chosen.ok()) << c.query << ": " << chosen.message();
      EXPECT_EQ(sets[index].catalogNumber, c.number) << c.query;
    } else {
      ASSERT_FALSE(chosen.ok()) << c.query;
      EXPECT_NE(chosen.message().find(c.message), std::string::npos) << chosen.message();
    }
  }
}

struct ZoneCase {
  const char* name;
  const char* contents;  // nullptr: no file
  int hours;
  const char* source;
};

TEST(TimeZoneParam, ThirdValueOfTheParameterFileOrTheDefault) {
  const auto folder = std::filesystem::temp_directory_path() / ("orvane_zone_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string file = (folder / "Param10f.txt").string();
  const std::vector<ZoneCase> cases = {
      {"no file", nullptr, -7, "the default, as there is no"},
      {"a zone", "120\r\n160\r\n3\r\n1\r\n", 3, "line 3"},
      {"not a number", "120\r\n160\r\nthree\r\n", -7, "no usable TimeZone"},
      {"cut short", "120\r\n", -7, "no usable TimeZone"},
  };
  for (const ZoneCase& c : cases) {
    std::filesystem::remove(file);
    if (c.contents) std::ofstream(file) << c.contents;
    const TimeZoneParam zone = ReadTimeZoneParam(file);
    EXPECT_EQ(zone.hours, c.hours) << c.name;
    EXPECT_NE(zone.source.find(c.source), std::string::npos) << c.name << ": " << zone.source;
  }
  std::filesystem::remove_all(folder);
}

// Sixteen points, each 22.5 degrees wide and centred on its direction.
TEST(CompassPoint, SixteenPointsCentredOnTheirDirections) {
  const std::vector<std::pair<double, std::string>> cases = {
      {0, "N"},   {11.2, "N"},    {11.3, "NNE"},  {45, "NE"},   {90, "E"},
      {180, "S"}, {247.5, "WSW"}, {348.7, "NNW"}, {348.8, "N"}, {359.9, "N"}};
  for (const auto& [azimuth, point] : cases) EXPECT_EQ(CompassPoint(azimuth), point) << azimuth;
}

TEST(PassTable, ColumnsLineUpWhateverTheNames) {
  Pass pass;
  pass.rise = {UnixOf(2023, 6, 21, 1, 57) + 10, 225, 10};
  pass.culmination = {UnixOf(2023, 6, 21, 2, 0) + 14, 160, 33.4};
  pass.set = {UnixOf(2023, 6, 21, 2, 3) + 17, 90, 10};
  const std::string text = PassTableText({{"A", pass, 0}, {"A MUCH LONGER NAME", pass, 3600}});
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  ASSERT_EQ(lines.size(), 3u);
  const std::size_t riseColumn = lines[0].find("Rise");
  EXPECT_EQ(lines[1].find("01:57:10"), riseColumn) << text;
  EXPECT_EQ(lines[2].find("02:57:10"), riseColumn) << text;  // local time an hour ahead
  EXPECT_EQ(lines[2].find("01:57:10"), lines[0].find("UTC")) << text;
  EXPECT_NE(lines[1].find("  SW  "), std::string::npos) << text;
  EXPECT_NE(lines[1].find("  33  "), std::string::npos) << text;
  EXPECT_NE(lines[1].find("  6:07  "), std::string::npos) << text;
}

}  // namespace
}  // namespace orv::predict
