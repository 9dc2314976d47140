#pragma once
// A made-up element set for the demonstration pass: epoch now, on a circular low orbit laid
// so that the satellite rises over the simulated site a chosen time from now and culminates
// well up in its sky. The pass is then found by the same prediction as a published set.

#include <string>

#include "core/status_result.h"
#include "predict/elements.h"
#include "predict/observer.h"

namespace orv::sim {

struct SyntheticOrbit {
  std::string name = "DEMO SAT";
  int catalogNumber = 99901;
  double heightKm = 550.0;
  double inclinationDeg = 64.0;
  // Earth-central angle from the site to the ground track at the closest approach, to the
  // right of the track: about 48 degrees of culmination at this height.
  double crossTrackDeg = 4.0;
};

struct SyntheticPass {
  std::string tleText;         // the three lines as a catalogue publishes them
  predict::Elements elements;  // those lines as the reader reads them back
  double riseUnix = 0;         // the rise over the minimum altitude, as predicted from them
};

// The elements whose first pass over `site` rises above `minAltitudeDeg` `leadSeconds` after
// `nowUnix` (to within a second), found by moving the closest approach until the prediction
// says so.
Status MakeSyntheticPass(const predict::Site& site, double nowUnix, double leadSeconds, double minAltitudeDeg,
                         const SyntheticOrbit& orbit, SyntheticPass& out);

}  // namespace orv::sim
