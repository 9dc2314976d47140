#include "video/altaz_offset.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orv {

namespace {
constexpr double kRadPerDeg = 0.017453292519943295;
}  // namespace

void AltAzToHADec(double alt, double az, double& ha, double& dec, double latitude) {
  double latr = latitude * kRadPerDeg;
  // On the equator the hour-angle formula degenerates; a latitude a hair off it keeps the
  // result continuous.
  if (latr == 0.0) latr = 0.0001;
  const double altr = alt * kRadPerDeg;
  const double azr = az * kRadPerDeg;

  const double sinDec = std::sin(altr) * std::sin(latr) - std::cos(altr) * std::cos(latr) * std::cos(azr);
  // Exactly at a celestial pole rounding can leave 1 - sinDec^2 a hair below zero; that
  // residue is the pole itself, so it counts as zero and meets the same floor as any point
  // a hair off the pole, instead of flipping the declination past 90 degrees.
  double cosDec = std::sqrt(std::max(1.0 - sinDec * sinDec, 0.0));
  // Near a pole the hour angle divides by a vanishing cosine; hold it off zero.
  if (cosDec < 0.01) cosDec = 0.01;

  const double decr = sinDec > 0.0 ? std::acos(cosDec) : -std::acos(cosDec);
  // Rounding can push the quotient a hair past 1 (seen at the earth's poles near the
  // horizon), where the arcsine has no angle.
  const double sinH = std::clamp(-std::sin(azr) * std::cos(altr) / cosDec, -1.0, 1.0);
  double h = std::asin(sinH);
  if (az > 90.0 && az <= 180.0) {
    h = -(h + std::numbers::pi);
  } else if (az > 180.0 && az <= 270.0) {
    h = std::numbers::pi - h;
  }

  ha = -h / kRadPerDeg;
  dec = decr / kRadPerDeg;
}

void AltAzOffsetToEquatorial(double az, double alt, double dAz, double dAlt, double& errRA, double& errDec,
                             double latitude) {
  double ha0 = 0, dec0 = 0, ha1 = 0, dec1 = 0;
  AltAzToHADec(alt, az, ha0, dec0, latitude);
  AltAzToHADec(alt + dAlt, az + dAz, ha1, dec1, latitude);
  errDec = dec1 - dec0;
  // Right ascension grows as the hour angle shrinks.
  errRA = ha0 - ha1;
}

}  // namespace orv
