/*
 * Finds elements for a nearly circular orbit whose pass over the site rises at a wanted time. The
 * ground track's geometry is laid out once; then each round turns a guessed time of closest
 * approach into elements, writes them as TLE text, reads that text back and searches it for
 * passes. The miss in rise time corrects the guess. The elements handed out are those read back,
 * so they carry the same rounding as the text beside them.
 */
#include "sim/session/synthetic_elements.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <numbers>
#include <vector>

#include "predict/pass_finder.h"
#include "predict/satellite_sky.h"
#include "predict/sky_clock.h"
#include "predict/tle_lines.h"
#include "predict/tle_reader.h"
#include "predict/wgs72.h"

namespace orv::sim {

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

double Degrees360(double radians) {
  const double degrees = std::fmod(radians / kDeg, 360.0);
  // fmod keeps the sign, so -30 degrees has to be lifted to 330.
  return degrees < 0 ? degrees + 360.0 : degrees;
}

std::string WithChecksum(const std::string& line) {
  return line + std::to_string(predict::TleChecksum(line));
}

// The epoch field, YYDDD.DDDDDDDD, of an instant.
std::string EpochField(double unixSeconds) {
  const auto whole = static_cast<std::time_t>(std::floor(unixSeconds));
  std::tm utc{};
  gmtime_r(&whole, &utc);
  // `whole` is rounded down, so the fraction added here is not negative, even before 1970.
  const double secondOfDay = (utc.tm_hour * 60.0 + utc.tm_min) * 60.0 + utc.tm_sec + (unixSeconds - whole);
  char text[32];
  // tm_yday counts from 0 but the field counts 1 January as day 1. The width of 12 pads the day to
  // three digits: noon on 1 February gives 032.50000000.
  std::snprintf(text, sizeof text, "%02d%012.8f", utc.tm_year % 100, utc.tm_yday + 1 + secondOfDay / 86400.0);
  return text;
}

// The point at Earth-central angle `distance` from (lat, lon) along the azimuth `bearing`,
// all in radians.
void Destination(double lat, double lon, double bearing, double distance, double& outLat, double& outLon) {
  // The latitude comes first because the longitude is computed from it. The longitude is not
  // wrapped here; Degrees360 does that once the node is worked out.
  outLat =
      std::asin(std::sin(lat) * std::cos(distance) + std::cos(lat) * std::sin(distance) * std::cos(bearing));
  outLon = lon + std::atan2(std::sin(bearing) * std::sin(distance) * std::cos(lat),
                            std::cos(distance) - std::sin(lat) * std::sin(outLat));
}

struct Layout {
  double closestLat = 0, closestLon = 0;  // the ground track's point nearest the site, radians
  double argumentOfLatitude = 0;          // of that point, radians, on the ascending half
  double nodeToPoint = 0;                 // right ascension from the node to that point, radians
};

// An ascending track through the point to the right of the site: its heading at the site's
// latitude follows from the inclination.
Status LayOut(const predict::Site& site, const SyntheticOrbit& orbit, Layout& out) {
  const double lat = site.latitudeDeg * kDeg;
  const double inclination = orbit.inclinationDeg * kDeg;
  // On a great circle cos(inclination) = cos(latitude) * sin(heading). For inclination 60 at
  // latitude 40 that is 0.5 / 0.766 = 0.653, a heading of about 41 degrees. A ratio of 1 or more
  // has no usable heading, and refusing it also rules out the zero inclination that would spoil
  // the division by its sine below.
  const double sinHeading = std::cos(inclination) / std::cos(lat);
  if (std::abs(sinHeading) >= 1.0) {
    return Status::Error("an orbit inclined " + std::to_string(orbit.inclinationDeg) +
                         " degrees never reaches the simulated site's latitude");
  }
  const double heading = std::asin(sinHeading);
  // A quarter turn right of the heading is square to the track; a negative crossTrackDeg puts the
  // point on the left.
  Destination(lat, site.longitudeDeg * kDeg, heading + std::numbers::pi / 2, orbit.crossTrackDeg * kDeg,
              out.closestLat, out.closestLon);
  const double sinU = std::sin(out.closestLat) / std::sin(inclination);
  // The shifted point can lie beyond the orbit's highest latitude even when the site does not.
  if (std::abs(sinU) >= 1.0) return Status::Error("the demonstration orbit cannot reach the simulated site");
  out.argumentOfLatitude = std::asin(sinU);
  out.nodeToPoint = std::atan2(std::cos(inclination) * sinU, std::cos(out.argumentOfLatitude));
  return Status::Ok();
}

// The elements that put the satellite over the layout's point at `closestUnix`.
predict::Elements ElementsFor(const SyntheticOrbit& orbit, const Layout& layout, double epochUnix,
                              double closestUnix, double gmstAtClosest) {
  const double radiusKm = predict::wgs72::kEarthRadiusKm + orbit.heightKm;
  // Kepler's third law for a circular orbit of this radius.
  const double radiansPerSecond = std::sqrt(predict::wgs72::kMuKm3PerS2 / (radiusKm * radiusKm * radiusKm));
  predict::Elements e;
  e.name = orbit.name;
  e.catalogNumber = orbit.catalogNumber;
  e.inclinationDeg = orbit.inclinationDeg;
  e.eccentricity = 0.0001;
  // Adding sidereal time turns the point's longitude into right ascension at closest approach;
  // going back by nodeToPoint gives the node.
  e.raanDeg = Degrees360(layout.closestLon + gmstAtClosest - layout.nodeToPoint);
  // Runs the satellite back from the point to the epoch: at 0.06 degrees a second, 240 s takes off
  // 14.4 degrees. The anomaly is counted from the node, which needs an argument of perigee of
  // zero, not set here.
  e.meanAnomalyDeg = Degrees360(layout.argumentOfLatitude - radiansPerSecond * (closestUnix - epochUnix));
  e.meanMotionRevPerDay = radiansPerSecond * 86400.0 / (2 * std::numbers::pi);
  return e;
}

std::string TleTextAt(const predict::Elements& e, double epochUnix) {
  const std::string epoch = EpochField(epochUnix);
  char line1[96], line2[96];
  // TLE fields sit in fixed columns: both lines must come to 68 characters before the checksum, so
  // a changed width shifts every later field.
  std::snprintf(line1, sizeof line1, "1 %05dU %.2s999A   %s  .00000000  00000-0  00000-0 0  999",
                e.catalogNumber, epoch.c_str(), epoch.c_str());
  // The eccentricity is written without its decimal point: 0.0001 becomes 0001000.
  std::snprintf(line2, sizeof line2, "2 %05d %8.4f %8.4f %07ld %8.4f %8.4f %11.8f%5d", e.catalogNumber,
                e.inclinationDeg, e.raanDeg, std::lround(e.eccentricity * 1e7), e.argPerigeeDeg,
                e.meanAnomalyDeg, e.meanMotionRevPerDay, e.revolutionNumber);
  return e.name + "\n" + WithChecksum(line1) + "\n" + WithChecksum(line2) + "\n";
}

}  // namespace

// `out` is written only on success. The search covers one hour from `nowUnix`, so the wanted rise
// has to fall within it.
Status MakeSyntheticPass(const predict::Site& site, double nowUnix, double leadSeconds, double minAltitudeDeg,
                         const SyntheticOrbit& orbit, SyntheticPass& out) {
  Layout layout;
  if (Status laid = LayOut(site, orbit, layout); !laid.ok()) return laid;
  constexpr double kSearchSeconds = 3600.0;
  predict::SkyClock clock;
  if (Status made = predict::SkyClock::Create(nowUnix, nowUnix + kSearchSeconds, 0.0, clock); !made.ok())
    return made;
  const predict::Observer observer(site);
  const double wantedRise = nowUnix + leadSeconds;
  // A first guess at the rise-to-closest time; each round moves the closest approach by
  // the rise's miss, which carries the whole pass along with it. A pass that is up already
  // is moved later by a guess and tried again.
  double closest = wantedRise + 120.0;
  constexpr double kLaterSeconds = 300.0;
  constexpr int kRounds = 10;
  constexpr double kCloseEnoughSeconds = 0.25;
  for (int round = 0; round < kRounds; ++round) {
    predict::EarthAngles angles;
    // Asked again each round, since the Earth has turned by a different angle at the new closest
    // time.
    if (Status turned = clock.Angles(closest, angles); !turned.ok()) return turned;
    const std::string text = TleTextAt(ElementsFor(orbit, layout, nowUnix, closest, angles.gmst82), nowUnix);
    const predict::TleCatalogue read = predict::ReadTleText(text, "demo.tle");
    if (read.sets.size() != 1 || !read.problems.empty()) {
      return Status::Error("the demonstration element set does not read back: " +
                           (read.problems.empty() ? std::string("no set") : read.problems.front().message));
    }
    predict::Sgp4 satellite;
    if (Status created = predict::Sgp4::Create(read.sets.front(), satellite); !created.ok()) return created;
    const predict::SatelliteSky sky(satellite, observer, clock, true);
    std::vector<predict::Pass> passes;
    const predict::PassSearch search{nowUnix, nowUnix + kSearchSeconds, minAltitudeDeg};
    if (Status found = predict::FindPasses(sky, search, passes); !found.ok()) return found;
    if (passes.empty()) break;
    // Such a pass has no rise in the window to measure a miss from. The retry uses up one of the
    // rounds.
    if (passes.front().risesBeforeWindow) {
      closest += kLaterSeconds;
      continue;
    }
    const double miss = passes.front().rise.unixSeconds - wantedRise;
    if (std::abs(miss) < kCloseEnoughSeconds) {
      out.tleText = text;
      out.elements = read.sets.front();
      out.riseUnix = passes.front().rise.unixSeconds;
      return Status::Ok();
    }
    // A rise 30 s late brings the closest approach 30 s earlier.
    closest -= miss;
  }
  return Status::Error("no demonstration orbit rises over the simulated site above " +
                       std::to_string(minAltitudeDeg) + " degrees " + std::to_string(leadSeconds) +
                       " s from now");
}

}  // namespace orv::sim
