#pragma once
// A satellite where it truly is: SGP4 from its elements, seen from the simulated site
// through the same frames as the prediction, but running a little early or late and a
// little to the side of its predicted track, as a real satellite runs from its prediction.

#include <memory>

#include "core/status_result.h"
#include "predict/satellite_sky.h"

namespace orv::sim {

struct TrackError {
  double alongTrackSeconds = 0;  // positive: the satellite runs early
  double crossTrackDeg = 0;      // Earth-central angle, across the orbit's plane
};

class TrueSatellite {
 public:
  // The sky is worked out for [fromUnix, toUnix]; beyond it, in full at every call.
  static Status Create(const predict::Elements& elements, const predict::Site& site, double fromUnix,
                       double toUnix, TrackError error, std::unique_ptr<TrueSatellite>& out);

  // Where the satellite is at a UTC instant, refracted as the prediction is; false when it
  // is below the horizon or cannot be propagated.
  bool at(double unixSeconds, predict::SkyPosition& out) const;

 private:
  TrueSatellite(const predict::Site& site, TrackError error);

  predict::Sgp4 sgp4_;
  predict::Observer observer_;
  predict::SkyClock clock_;
  std::unique_ptr<predict::SatelliteSky> sky_;
  TrackError error_;
  double epochUnix_;
};

}  // namespace orv::sim
