// Positions and pass events against Skyfield, computed at test time from the same element
// sets (skyfield_reference.py writes them before this test runs).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "predict/pass_finder.h"
#include "predict/satellite_sky.h"
#include "predict/tle_reader.h"

namespace orv::predict {
namespace {

// This is 18 arcseconds. Azimuth and right ascension differences are scaled to true angles on the
// sky before they are held against it.
constexpr double kAngleToleranceDeg = 0.005;
constexpr double kEventToleranceSeconds = 1.0;

// Holds one "rec" line. Angles are in degrees, but right ascension is in hours. Azimuth has no
// refracted twin, because refraction lifts a point straight up and leaves its azimuth alone.
struct Record {
  double unix = 0, dut1 = 0;
  double teme[3] = {};
  double az = 0, alt = 0, ra = 0, dec = 0;
  double altRefracted = 0, raRefracted = 0, decRefracted = 0;
};

struct Event {
  int kind = 0;  // 0 rise, 1 culmination, 2 set
  double unix = 0;
  double altitude = 0;
};

// Everything between one "case" line and the next: a site, one element set, the search window, and
// what Skyfield found for them.
struct Case {
  std::string name;
  Site site;
  std::string tle;
  double fromUnix = 0, toUnix = 0, dut1 = 0;
  std::vector<Event> events;
  std::vector<Record> records;
};

// The first word of each line says what the rest holds. A "case" line opens a new entry and the
// other kinds fill the newest one, so a "case" line has to come first. Unknown words are skipped.
// A file that cannot be opened gives an empty list, which SetUpTestSuite turns into a failure.
std::vector<Case> ReadReference() {
  std::ifstream in(ORVANE_SKYFIELD_REFERENCE);
  std::vector<Case> cases;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string kind;
    fields >> kind;
    if (kind == "case") {
      cases.emplace_back();
      fields >> cases.back().name >> cases.back().site.latitudeDeg >> cases.back().site.longitudeDeg >>
          cases.back().site.heightM;
    } else if (kind == "tle1" || kind == "tle2") {
      // Element sets are read by column, so the rest of the line is copied with its spaces instead
      // of word by word. For "tle1" the text starts at index 5, after the keyword and one space.
      // getline dropped the line end, so it is put back.
      cases.back().tle += line.substr(kind.size() + 1) + "\n";
    } else if (kind == "window") {
      fields >> cases.back().fromUnix >> cases.back().toUnix >> cases.back().dut1;
    } else if (kind == "event") {
      Event e;
      fields >> e.kind >> e.unix >> e.altitude;
      cases.back().events.push_back(e);
    } else if (kind == "rec") {
      Record r;
      fields >> r.unix >> r.dut1 >> r.teme[0] >> r.teme[1] >> r.teme[2] >> r.az >> r.alt >> r.ra >> r.dec >>
          r.altRefracted >> r.raRefracted >> r.decRefracted;
      cases.back().records.push_back(r);
    }
  }
  return cases;
}

// The file is parsed on the first call and the same list then serves all the tests.
const std::vector<Case>& Reference() {
  static const std::vector<Case> cases = ReadReference();
  return cases;
}

// Differences as angles on the sky: an azimuth or RA difference shrinks towards the pole.
struct Worst {
  double horizontal = 0, equatorial = 0;
  // Takes raw differences and does the wrapping and scaling itself. An azimuth difference of
  // 359.998 becomes -0.002, and at altitude 60 counts as 0.001 degrees.
  void Note(double dAzDeg, double dAlt, double cosAlt, double dRaHours, double dDec, double cosDec) {
    horizontal = std::max({horizontal, std::fabs(std::remainder(dAzDeg, 360.0)) * cosAlt, std::fabs(dAlt)});
    equatorial =
        std::max({equatorial, std::fabs(std::remainder(dRaHours, 24.0)) * 15.0 * cosDec, std::fabs(dDec)});
  }
};

class SkyfieldComparison : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // With an empty list the loops over the cases would have nothing to compare.
    ASSERT_GE(Reference().size(), 9u) << "no reference from " ORVANE_SKYFIELD_REFERENCE;
  }

  static Sgp4 Satellite(const Case& c) {
    const TleCatalogue catalogue = ReadTleText(c.tle, c.name);
    // EXPECT is used because ASSERT needs a function that returns void. If no set was read, at(0)
    // below throws and ends the test instead of reading past the end.
    EXPECT_EQ(catalogue.sets.size(), 1u) << c.name;
    Sgp4 satellite;
    EXPECT_TRUE(Sgp4::Create(catalogue.sets.at(0), satellite).ok()) << c.name;
    return satellite;
  }

  // Compares every record of every case, with the propagated position from `teme` (given
  // the record and our propagator), and reports the worst differences.
  template <typename PositionOf>
  static void CompareRecords(bool refraction, PositionOf&& positionOf, const char* what) {
    Worst worst;
    std::size_t compared = 0;
    for (const Case& c : Reference()) {
      const Sgp4 satellite = Satellite(c);
      const Observer observer(c.site);
      SkyClock clock;
      for (const Record& r : c.records) {
        // Each side with the same UT1: the clock follows the reference's UT1 - UTC.
        if (compared == 0 || std::fabs(clock.dut1Seconds() - r.dut1) > 1e-6) {
          ASSERT_TRUE(SkyClock::Create(r.unix, r.unix + 3600, r.dut1, clock).ok());
        }
        // Built for each record, after the clock has been brought to that record's UT1 - UTC.
        const SatelliteSky sky(satellite, observer, clock, refraction);
        SkyPosition p;
        // positionOf fills p and returns a status, which is checked before p is used.
        ASSERT_TRUE(positionOf(sky, clock, r, p).ok()) << c.name << " at " << r.unix;
        const double alt = refraction ? r.altRefracted : r.alt;
        const double ra = refraction ? r.raRefracted : r.ra;
        const double dec = refraction ? r.decRefracted : r.dec;
        // The wrap comes before the scaling: 359.999 against 0.001 is a gap of 0.002 degrees, not
        // nearly a full turn.
        const double dAz = std::remainder(p.horizontal.azimuthDeg - r.az, 360.0) * std::cos(alt * M_PI / 180);
        // An hour of right ascension is 15 degrees. A difference of 0.001 h is 0.015 degrees at
        // the equator but about 0.0026 at declination 80, which is within the tolerance.
        const double dRa = std::remainder(p.equatorial.raHours - ra, 24.0) * 15 * std::cos(dec * M_PI / 180);
        ASSERT_LE(std::fabs(dAz), kAngleToleranceDeg) << c.name << " azimuth at " << r.unix;
        ASSERT_LE(std::fabs(p.horizontal.altitudeDeg - alt), kAngleToleranceDeg)
            << c.name << " altitude at " << r.unix;
        ASSERT_LE(std::fabs(dRa), kAngleToleranceDeg) << c.name << " RA at " << r.unix;
        ASSERT_LE(std::fabs(p.equatorial.decDeg - dec), kAngleToleranceDeg) << c.name << " Dec at " << r.unix;
        worst.Note(p.horizontal.azimuthDeg - r.az, p.horizontal.altitudeDeg - alt, std::cos(alt * M_PI / 180),
                   p.equatorial.raHours - ra, p.equatorial.decDeg - dec, std::cos(dec * M_PI / 180));
        ++compared;
      }
    }
    // Guards against a reference that parses but holds too few records to prove anything.
    EXPECT_GT(compared, 1000u);
    std::cout << what << ": " << compared << " records, worst az/alt " << worst.horizontal * 3600
              << " arcsec, worst RA/Dec " << worst.equatorial * 3600 << " arcsec\n";
  }
};

TEST_F(SkyfieldComparison, FramesTurnTheSameTemePositionToTheSameSky) {
  // A failed ASSERT inside CompareRecords only leaves that function, so the second mode still runs
  // after the first has failed.
  for (const bool refraction : {false, true}) {
    CompareRecords(
        refraction,
        [](const SatelliteSky& sky, const SkyClock& clock, const Record& r, SkyPosition& p) {
          // The position comes from the record and not from our propagator, so only the turn from
          // TEME to the sky is tested here. Look runs before the status is examined, but
          // CompareRecords checks the status before it reads p.
          EarthAngles angles;
          Status s = clock.Angles(r.unix, angles);
          p = sky.Look(r.teme, angles);
          return s;
        },
        refraction ? "frames, refracted" : "frames, geometric");
  }
}

TEST_F(SkyfieldComparison, WholePassesMatchRecordByRecord) {
  for (const bool refraction : {false, true}) {
    CompareRecords(
        refraction,
        [](const SatelliteSky& sky, const SkyClock&, const Record& r, SkyPosition& p) {
          // Here the position is propagated from the element set as well. If this test fails while
          // the frames test passes, look at the propagation first.
          return sky.Position(r.unix, p);
        },
        refraction ? "passes, refracted" : "passes, geometric");
  }
}

// Skyfield's events grouped into passes: a rise (or the window's start), the highest of
// its culminations, a set (or the window's end).
struct ReferencePass {
  // A highest of -90 marks a pass with no culmination seen. Any real culmination lies above it and
  // replaces it.
  double rise = 0, set = 0, culmination = 0, highest = -90;
  bool risesBefore = false, setsAfter = false;
};

// Walks the events in time order. If the first is not a rise, the satellite was already up and the
// pass starts at the window's start. Events set, rise, culmination, set give two passes: one cut
// at the start with highest still -90, and one whole. Without events there are no passes.
std::vector<ReferencePass> ReferencePasses(const Case& c) {
  std::vector<ReferencePass> passes;
  ReferencePass current;
  bool inPass = !c.events.empty() && c.events.front().kind != 0;
  current.rise = c.fromUnix;
  current.risesBefore = inPass;
  for (const Event& e : c.events) {
    if (e.kind == 0) {
      // Starting afresh clears the highest altitude and the flags of the pass before.
      current = ReferencePass();
      current.rise = e.unix;
      inPass = true;
    } else if (e.kind == 1 && e.altitude > current.highest) {
      // Of several culminations the highest wins, and of two equal ones the earlier stays.
      current.culmination = e.unix;
      current.highest = e.altitude;
    } else if (e.kind == 2) {
      current.set = e.unix;
      passes.push_back(current);
      inPass = false;
    }
  }
  if (inPass) {
    // A rise with no set after it means the pass runs on past the window, so it is closed at the
    // window's end.
    current.set = c.toUnix;
    current.setsAfter = true;
    passes.push_back(current);
  }
  return passes;
}

TEST_F(SkyfieldComparison, SevenDaysOfPassEventsAreTheSame) {
  double worstSeconds = 0;
  std::size_t compared = 0;
  for (const Case& c : Reference()) {
    const Sgp4 satellite = Satellite(c);
    const Observer observer(c.site);
    SkyClock clock;
    ASSERT_TRUE(SkyClock::Create(c.fromUnix, c.toUnix, c.dut1, clock).ok());
    const SatelliteSky sky(satellite, observer, clock, false);
    std::vector<Pass> passes;
    // The last value is the lowest altitude in degrees that counts as a pass, so the reference's
    // rise and set must be taken at 10 degrees too.
    ASSERT_TRUE(FindPasses(sky, {c.fromUnix, c.toUnix, 10.0}, passes).ok()) << c.name;
    const std::vector<ReferencePass> expected = ReferencePasses(c);
    // Has to stop the test, since the loop below uses one index for both lists.
    ASSERT_EQ(passes.size(), expected.size()) << c.name;
    for (std::size_t k = 0; k < passes.size(); ++k) {
      const Pass& got = passes[k];
      const ReferencePass& want = expected[k];
      EXPECT_EQ(got.risesBeforeWindow, want.risesBefore) << c.name << " pass " << k;
      EXPECT_EQ(got.setsAfterWindow, want.setsAfter) << c.name << " pass " << k;
      // A rise before the window has only the window's start as its time, which is no event to
      // compare. The same holds for a set after it.
      if (!want.risesBefore) {
        EXPECT_NEAR(got.rise.unixSeconds, want.rise, kEventToleranceSeconds) << c.name << " rise " << k;
        worstSeconds = std::max(worstSeconds, std::fabs(got.rise.unixSeconds - want.rise));
      }
      if (!want.setsAfter) {
        EXPECT_NEAR(got.set.unixSeconds, want.set, kEventToleranceSeconds) << c.name << " set " << k;
        worstSeconds = std::max(worstSeconds, std::fabs(got.set.unixSeconds - want.set));
      }
      if (want.highest > -90) {
        EXPECT_NEAR(got.culmination.unixSeconds, want.culmination, kEventToleranceSeconds)
            << c.name << " top " << k;
        EXPECT_NEAR(got.culmination.altitudeDeg, want.highest, kAngleToleranceDeg) << c.name << " top " << k;
        worstSeconds = std::max(worstSeconds, std::fabs(got.culmination.unixSeconds - want.culmination));
      }
      ++compared;
    }
  }
  EXPECT_GT(compared, 100u);
  std::cout << "pass events: " << compared << " passes, worst time difference " << worstSeconds << " s\n";
}

// With the minimum altitude set just under a pass's highest point the pass lasts seconds; the
// search must still find it, whatever the orbit.
TEST_F(SkyfieldComparison, PassesOfAFewSecondsAreFound) {
  constexpr double kBelowTheTopDeg = 0.002;
  std::size_t found = 0;
  for (const Case& c : Reference()) {
    const Sgp4 satellite = Satellite(c);
    const Observer observer(c.site);
    SkyClock clock;
    ASSERT_TRUE(SkyClock::Create(c.fromUnix, c.toUnix, c.dut1, clock).ok());
    const SatelliteSky sky(satellite, observer, clock, false);
    for (const ReferencePass& want : ReferencePasses(c)) {
      // Passes cut by the window have no real rise or set to search around. The altitude limit
      // also drops those still marked -90.
      if (want.risesBefore || want.setsAfter || want.highest < 10) continue;
      std::vector<Pass> passes;
      // The window reaches an hour beyond the pass on both sides, so the short pass lies well
      // inside it.
      const PassSearch search{want.rise - 3600, want.set + 3600, want.highest - kBelowTheTopDeg};
      ASSERT_TRUE(FindPasses(sky, search, passes).ok()) << c.name;
      // Other passes in the window may climb higher and be found too, so only those with this
      // culmination time are counted. None means it was missed, two that it was reported twice.
      const auto near = std::count_if(passes.begin(), passes.end(), [&](const Pass& p) {
        return std::fabs(p.culmination.unixSeconds - want.culmination) < kEventToleranceSeconds;
      });
      EXPECT_EQ(near, 1) << c.name << " pass at " << want.rise;
      ++found;
    }
  }
  EXPECT_GT(found, 100u);
}

}  // namespace
}  // namespace orv::predict
