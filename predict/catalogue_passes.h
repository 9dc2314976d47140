#pragma once
// The passes of every satellite of a catalogue, searched on threads over the satellites.

#include <vector>

#include "core/status_result.h"
#include "predict/pass_finder.h"

namespace orv::predict {

struct SatellitePasses {
  std::size_t setIndex = 0;
  Status status = Status::Ok();  // why the satellite could not be searched, or searched to the end
  std::vector<Pass> passes;
};

// One entry a set, in the catalogue's order. `threads` 0 uses every core.
std::vector<SatellitePasses> FindCataloguePasses(const std::vector<Elements>& sets, const Observer& observer,
                                                 const SkyClock& clock, const PassSearch& search,
                                                 bool refraction, unsigned threads = 0);

}  // namespace orv::predict
