#pragma once
// The length of one frame slot, from the counter's frequency and the frame rate of the
// parameters; set at start-up and again when the parameters are edited.

#include "core/tracker_state.h"

namespace orv {

inline void SetFrameTicks(TrackerState& state) { state.FrameTicks = state.CounterFreq / state.TargetFps; }

}  // namespace orv
