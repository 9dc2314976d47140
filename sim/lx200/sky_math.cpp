/*
 * Takes a controller from clock time to sidereal time and on to the horizon. Angles come in and go
 * out as hours or degrees; radians stay inside.
 */
#include "sim/lx200/sky_math.h"

#include <cmath>
#include <numbers>

namespace orv::sim {
namespace {

constexpr double kRad = std::numbers::pi / 180.0;

}  // namespace

double Wrap(double x, double period) {
  double r = std::fmod(x, period);
  if (r < 0) r += period;
  // A tiny negative remainder plus the period can round to the period itself, which must become 0.
  if (r >= period) r -= period;
  return r;
}

// With period 24, 23 gives Wrap(35) = 11, less 12 is -1.
double WrapSigned(double x, double period) { return Wrap(x + period / 2, period) - period / 2; }

double GreenwichSiderealHours(double unixSeconds) {
  const double daysSinceJ2000 = unixSeconds / 86400.0 + 2440587.5 - 2451545.0;
  return Wrap(18.697374558 + 24.06570982441908 * daysSinceJ2000, 24.0);
}

double LocalSiderealHours(double unixSeconds, double longitudeEastDeg) {
  return Wrap(GreenwichSiderealHours(unixSeconds) + longitudeEastDeg / 15.0, 24.0);
}

Horizontal ToHorizontal(double hourAngleHours, double decDeg, double latitudeDeg) {
  const double h = hourAngleHours * 15.0 * kRad;
  const double d = decDeg * kRad;
  const double p = latitudeDeg * kRad;
  const double sinAlt = std::sin(d) * std::sin(p) + std::cos(d) * std::cos(p) * std::cos(h);
  // Rounding can push the sine just past 1, where asin would return NaN.
  const double alt = std::asin(std::fmax(-1.0, std::fmin(1.0, sinAlt)));
  const double az = std::atan2(-std::cos(d) * std::sin(h),
                               std::sin(d) * std::cos(p) - std::cos(d) * std::cos(h) * std::sin(p));
  return {alt / kRad, Wrap(az / kRad, 360.0)};
}

}  // namespace orv::sim
