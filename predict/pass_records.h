#pragma once
// A pass as the mount follows it: one position a second from rise to set.

#include <vector>

#include "core/status_result.h"
#include "predict/pass_finder.h"

namespace orv::predict {

// From the first whole second at or after the rise to the last at or before the set.
Status SamplePass(const SatelliteSky& sky, const Pass& pass, std::vector<SkyPosition>& out);

}  // namespace orv::predict
