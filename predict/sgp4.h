#pragma once
// SGP4 near-Earth and SDP4 deep-space propagation of mean elements to a TEME state, with the
// WGS-72 gravity model the element sets are fitted with.

#include "core/status_result.h"
#include "predict/elements.h"

namespace orv::predict {

// True equator, mean equinox of date; kilometres and kilometres per second.
struct TemeState {
  double positionKm[3] = {};
  double velocityKmPerS[3] = {};
};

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
  Elements elements_;
  double periodMinutes_ = 0;
};

}  // namespace orv::predict
