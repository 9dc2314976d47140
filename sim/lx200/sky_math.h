#pragma once
// The bits of positional astronomy a mount's controller does: sidereal time from its clock
// and the altitude and azimuth of a place on the sky. Precision to an arc-minute or so,
// which is what a hand controller shows.

namespace orv::sim {

// Greenwich mean sidereal time, in hours 0..24, at `unixSeconds` (UTC).
double GreenwichSiderealHours(double unixSeconds);
// Local sidereal time, in hours 0..24, for a longitude in degrees east.
double LocalSiderealHours(double unixSeconds, double longitudeEastDeg);

struct Horizontal {
  double altDeg = 0;
  double azDeg = 0;  // from north through east, 0..360
};
Horizontal ToHorizontal(double hourAngleHours, double decDeg, double latitudeDeg);

// `x` brought into [0, period).
double Wrap(double x, double period);
// `x` brought into [-period/2, period/2).
double WrapSigned(double x, double period);

}  // namespace orv::sim
