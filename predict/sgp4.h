#pragma once
// SGP4 near-Earth and SDP4 deep-space propagation of mean elements to a TEME state, with the
// WGS-72 gravity model the element sets are fitted with.

#include "core/status_result.h"
#include "predict/deep_space.h"
#include "predict/elements.h"

namespace orv::predict {

// True equator, mean equinox of date; kilometres and kilometres per second.
struct TemeState {
  double positionKm[3] = {};
  double velocityKmPerS[3] = {};
};

// Propagate keeps no state (the deep-space resonance is integrated from the epoch on every
// call), so one Sgp4 can serve several threads at once.
class Sgp4 {
 public:
  // Near-Earth SGP4, or deep-space SDP4 for periods of 225 minutes and longer. A Status with
  // the reason for elements that cannot be propagated.
  static orv::Status Create(const Elements& elements, Sgp4& out);
  // The TEME state `minutesSinceEpoch` after the epoch; a Status with the reason (decayed,
  // eccentricity out of range, mean motion not positive, perigee below the surface, ...)
  // instead of a wrong position.
  orv::Status Propagate(double minutesSinceEpoch, TemeState& out) const;
  const Elements& elements() const { return elements_; }
  double periodMinutes() const { return periodMinutes_; }

 private:
  // Coefficients fixed at the epoch (radians, minutes, earth radii).
  struct Terms {
    double eccentricity = 0, inclination = 0, raan = 0, argPerigee = 0, meanAnomaly = 0;
    double meanMotion = 0;  // un-Kozai'd, rad/min
    double bstar = 0;
    double cosio = 0, sinio = 0, con41 = 0, x1mth2 = 0, x7thm1 = 0;
    double eta = 0, cc1 = 0, cc4 = 0, cc5 = 0, d2 = 0, d3 = 0, d4 = 0, delmo = 0, sinmao = 0;
    double mdot = 0, argpdot = 0, nodedot = 0, nodecf = 0, omgcof = 0, xmcof = 0;
    double t2cof = 0, t3cof = 0, t4cof = 0, t5cof = 0, xlcof = 0, aycof = 0;
    bool simplified = false;  // perigee below 220 km: the higher drag terms are left out
  };

  Elements elements_;
  double periodMinutes_ = 0;
  Terms k_;
  bool deepSpace_ = false;
  DeepSpace deep_;
};

// Minutes from the elements' epoch to a UTC Julian date given in two parts (split anywhere);
// the parts are differenced apart so that the result keeps sub-millisecond precision. The
// elements count time in UTC, as the published sets do.
double MinutesSinceEpoch(const Elements& elements, double jdUtcWhole, double jdUtcFraction);

}  // namespace orv::predict
