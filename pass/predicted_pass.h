#pragma once
// The next pass of a satellite, predicted from its element sets into the path file just
// before the file is loaded, so a load always finds the pass that comes next by the
// program's clock.

#include "core/context.h"
#include "core/status_result.h"

namespace orv {

// With elements in the options, writes the next pass of their satellite to the path file
// and logs the next three passes; without, does nothing. The record times are written for
// the TimeZone in the state now, which is the one the following load applies. A failure
// leaves the old path file as it was and says why.
Status PredictPathFile(Context& ctx);

}  // namespace orv
