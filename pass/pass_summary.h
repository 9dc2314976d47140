#pragma once
// What a tracked pass amounted to, counted frame by frame: how long it was tracked, how
// many frames had the lock, and how far from the boresight the locked object sat.

#include <string>

#include "core/tracker_state.h"

namespace orv {

// Starts the counts afresh at time of day `timeOfDay`.
void BeginPassSummary(TrackerState& state, double timeOfDay);

// Counts one tracked frame; a frame with the star locked and followed counts its offset
// from the boresight.
void CountTrackedFrame(TrackerState& state);

// "Pass over: tracked 4 min 12 s; the lock held in 87 % of 3780 frames; offset from the
// boresight while locked: RMS 1.4 px, largest 3.9 px."
std::string PassSummaryText(const TrackerState& state, double timeOfDay);

// A span of whole seconds for people: "51 s", "1 min 51 s", "2 h 5 min".
std::string DurationText(double seconds);

}  // namespace orv
