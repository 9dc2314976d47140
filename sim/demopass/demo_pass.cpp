#include "sim/demopass/demo_pass.h"

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>

namespace orv {

namespace {

using Vec = std::array<double, 3>;

constexpr double kEarthRadiusKm = 6371.0;
constexpr double kDeg = std::numbers::pi / 180.0;

Vec Add(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec Scale(const Vec& a, double k) { return {a[0] * k, a[1] * k, a[2] * k}; }
double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec Unit(const Vec& a) { return Scale(a, 1.0 / std::sqrt(Dot(a, a))); }

// Earth-fixed frame: z along the Earth's axis, x through the site's meridian, y east. The
// orbit's plane is fixed among the stars, and the Earth turns under it at the sidereal
// rate: a quarter of a degree a minute, which over a pass moves the track by degrees.
constexpr double kEarthRadiansPerSecond = 2.0 * std::numbers::pi / 86164.0905;

struct Site {
  Vec up, east, north;
};

Site SiteAt(double latitude) {
  const double phi = latitude * kDeg;
  return {{std::cos(phi), 0, std::sin(phi)}, {0, 1, 0}, {-std::sin(phi), 0, std::cos(phi)}};
}

// The orbit as it stands at the closest approach, when the star-fixed frame is taken to
// coincide with the Earth-fixed one.
struct Orbit {
  Vec closest, along;
  double radiusKm, radiansPerSecond;
};

// `v` as seen from the Earth `seconds` after the frames coincided.
Vec EarthFixed(const Vec& v, double seconds) {
  const double turned = kEarthRadiansPerSecond * seconds;
  const double c = std::cos(turned), s = std::sin(turned);
  return {c * v[0] + s * v[1], -s * v[0] + c * v[1], v[2]};
}

Orbit OrbitOver(const Site& site, const DemoOrbit& demo) {
  const double heading = demo.headingDegrees * kDeg;
  const double offset = demo.crossTrackDegrees * kDeg;
  const Vec towards = Add(Scale(site.north, std::cos(heading)), Scale(site.east, std::sin(heading)));
  const Vec across = Add(Scale(site.north, -std::sin(heading)), Scale(site.east, std::cos(heading)));
  const Vec closest = Unit(Add(Scale(site.up, std::cos(offset)), Scale(across, std::sin(offset))));
  const double radius = kEarthRadiusKm + demo.heightKm;
  constexpr double kEarthMu = 398600.4418;  // km^3/s^2
  const double radiansPerSecond = std::sqrt(kEarthMu / (radius * radius * radius));
  // The heading is the ground track's, so the orbital velocity is the ground-relative one
  // along `towards` plus the turning Earth's own velocity there: solve |k towards + w| = V.
  const Vec w = Scale(Vec{-closest[1], closest[0], 0}, kEarthRadiansPerSecond * radius);
  const double speed = radiansPerSecond * radius;
  const double tw = Dot(towards, w);
  const double k = -tw + std::sqrt(tw * tw - Dot(w, w) + speed * speed);
  const Vec along = Scale(Add(Scale(towards, k), w), 1.0 / speed);
  return {closest, along, radius, radiansPerSecond};
}

}  // namespace

std::vector<PassRecord> MakeDemoPass(double latitudeDegrees, double closestApproach,
                                     const std::function<double(double)>& siderealHours,
                                     const DemoOrbit& demo) {
  const Site site = SiteAt(latitudeDegrees);
  const Orbit orbit = OrbitOver(site, demo);
  const Vec siteKm = Scale(site.up, kEarthRadiusKm);
  const double phi = latitudeDegrees * kDeg;

  auto recordAt = [&](double seconds) {
    const double angle = orbit.radiansPerSecond * seconds;
    const Vec satellite =
        EarthFixed(Scale(Add(Scale(orbit.closest, std::cos(angle)), Scale(orbit.along, std::sin(angle))),
                         orbit.radiusKm),
                   seconds);
    const Vec look = Unit(Add(satellite, Scale(siteKm, -1)));
    const double alt = std::asin(Dot(look, site.up));
    const double azFromNorth = std::atan2(Dot(look, site.east), Dot(look, site.north));
    const double hourAngle =
        std::atan2(-std::sin(azFromNorth) * std::cos(alt),
                   std::sin(alt) * std::cos(phi) - std::cos(alt) * std::cos(azFromNorth) * std::sin(phi));
    const double dec =
        std::asin(std::sin(alt) * std::sin(phi) + std::cos(alt) * std::cos(phi) * std::cos(azFromNorth));
    const double t = closestApproach + seconds;
    double ra = std::fmod(siderealHours(t) - hourAngle / kDeg / 15.0, 24.0);
    if (ra < 0) ra += 24.0;
    if (ra >= 24.0) ra = 0.0;
    double azimuth = std::fmod(azFromNorth / kDeg + 180.0 + 360.0, 360.0);
    return PassRecord{t, azimuth, alt / kDeg, ra, dec / kDeg};
  };

  // Walk out from the closest approach to where the satellite sinks below the limit.
  int first = 0, last = 0;
  while (first > -3600 && recordAt(first - 1).altitude >= demo.minimumAltitudeDegrees) --first;
  while (last < 3600 && recordAt(last + 1).altitude >= demo.minimumAltitudeDegrees) ++last;
  std::vector<PassRecord> records;
  for (int s = first; s <= last; ++s) records.push_back(recordAt(s));
  return records;
}

std::string FormatPathFile(const std::string& name, const std::vector<PassRecord>& records) {
  std::string text = "Demonstration pass, one record a second\r\n" + name + "\r\n" +
                     "Site and clock of the simulated mount\r\n"
                     "Time zone 0: record times are the computer's local time\r\n"
                     "Columns: date|time|azimuth (0 south, 90 west)|altitude|RA|Dec\r\n"
                     "--------\r\n";
  char line[128];
  for (const PassRecord& r : records) {
    const long whole = std::lround(std::floor(r.timeOfDaySeconds));
    const long seconds = ((whole % 86400) + 86400) % 86400;
    std::snprintf(line, sizeof line, "00/00/00|%02ld:%02ld:%02ld|%09.5f|%+09.5f|%08.5f|%+09.5f\r\n",
                  seconds / 3600, seconds / 60 % 60, seconds % 60, r.azimuth, r.altitude, r.raHours,
                  r.decDegrees);
    text += line;
  }
  return text;
}

Status WriteFileAtomically(const std::string& path, const std::string& content) {
  const std::string temporary = path + "." + std::to_string(getpid()) + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << content;
    out.flush();
    if (!out) {
      std::remove(temporary.c_str());
      return Status::Error("cannot write " + temporary);
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return Status::Error("cannot replace " + path);
  }
  return Status::Ok();
}

}  // namespace orv
