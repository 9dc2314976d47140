#pragma once
// The guidance line: what the operator does next, for the current step of the work.

#include <string>

#include "core/tracker_state.h"

namespace orv {

std::string GuidanceText(const TrackerState& state);

// "rises in 1 min 51 s": the wait from ClockNow to PassStart, in whole seconds rounded up.
std::string RisesInText(const TrackerState& state);

}  // namespace orv
