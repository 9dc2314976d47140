#include "video/altaz_offset.h"

#include <cmath>

namespace orv {

namespace {

constexpr double kRadPerDeg = 0.017453292519943295;

// A difference of two angles taken the short way round, into -180 .. +180.
double ShortAngle(double degrees) {
  const double wrapped = std::remainder(degrees, 360.0);
  return wrapped == -180.0 ? 180.0 : wrapped;
}

}  // namespace

void AltAzToHADec(double alt, double az, double& ha, double& dec, double latitude) {
  const double altr = alt * kRadPerDeg;
  const double azr = az * kRadPerDeg;
  const double latr = latitude * kRadPerDeg;
  // The point's direction in the frame of the meridian: x toward the celestial equator on
  // the meridian, y toward the west point, z toward the celestial pole. Taking both angles
  // from the components with atan2 puts the hour angle in the right quadrant everywhere,
  // and leaves nothing to divide by near a pole.
  const double x = std::cos(azr) * std::cos(altr) * std::sin(latr) + std::sin(altr) * std::cos(latr);
  const double y = std::sin(azr) * std::cos(altr);
  const double z = std::sin(altr) * std::sin(latr) - std::cos(azr) * std::cos(altr) * std::cos(latr);
  ha = std::atan2(y, x) / kRadPerDeg;
  dec = std::atan2(z, std::hypot(x, y)) / kRadPerDeg;
}

void AltAzOffsetToEquatorial(double az, double alt, double dAz, double dAlt, double& errRA, double& errDec,
                             double latitude) {
  double ha0 = 0, dec0 = 0, ha1 = 0, dec1 = 0;
  AltAzToHADec(alt, az, ha0, dec0, latitude);
  AltAzToHADec(alt + dAlt, az + dAz, ha1, dec1, latitude);
  errDec = dec1 - dec0;
  // Right ascension grows as the hour angle shrinks. Across the meridian below the pole
  // the hour angle steps from +180 to -180; the offset is the short way between them.
  errRA = ShortAngle(ha0 - ha1);
}

}  // namespace orv
