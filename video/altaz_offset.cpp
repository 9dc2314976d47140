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
  const double cosDecSquared = 1.0 - sinDec * sinDec;
  double cosDec;
  if (cosDecSquared < 0.0) {
    // Rounding exactly at a celestial pole: the root does not exist.
    cosDec = -0.01;
  } else {
    cosDec = std::sqrt(cosDecSquared);
    // Near a pole the hour angle divides by a vanishing cosine; hold it off zero.
    if (cosDec >= 0.0 && cosDec < 0.01) cosDec = 0.01;
  }

  const double decr = sinDec > 0.0 ? std::acos(cosDec) : -std::acos(cosDec);
  // Rounding can push the sine a hair past 1 on the horizon at due west or east.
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
