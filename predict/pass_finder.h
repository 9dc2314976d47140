#pragma once
// Every pass of a satellite above a minimum altitude in a window of time: rise,
// culmination and set, and the part of the pass in which it can be seen.

#include <vector>

#include "core/status_result.h"
#include "predict/satellite_sky.h"

namespace orv::predict {

struct PassPoint {
  double unixSeconds = 0;
  double azimuthDeg = 0;  // from north through east
  double altitudeDeg = 0;
};

struct Pass {
  PassPoint rise, culmination, set;
  bool risesBeforeWindow = false;  // already up when the window opens: `rise` is the window's start
  bool setsAfterWindow = false;    // still up when the window closes: `set` is the window's end
  bool visible = false;            // sunlit against a dark sky for a part of the pass ...
  double visibleFromUnix = 0;      // ... from here
  double visibleToUnix = 0;        // ... to here
  double durationSeconds() const { return set.unixSeconds - rise.unixSeconds; }
};

struct PassSearch {
  double fromUnix = 0;
  double toUnix = 0;
  double minAltitudeDeg = 10.0;
};

// The passes in time order. The search step comes from the orbit (its fastest motion, at
// perigee), fine enough that every turn of the altitude between two steps is seen, and each
// event is then found to a millisecond. A propagation failure (a decayed satellite) ends the
// search with its reason; the passes before it stay in `out`.
Status FindPasses(const SatelliteSky& sky, const PassSearch& search, std::vector<Pass>& out);

// The search step for a satellite, seconds.
double SearchStepSeconds(const Sgp4& satellite);

}  // namespace orv::predict
