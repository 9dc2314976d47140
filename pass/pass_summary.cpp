/*
 * Keeps running totals for a tracked pass in the shared TrackerState and turns them into a
 * sentence at the end. The totals are reset at the start, added to once per tracked frame and only
 * read for the text, so the reset must come first. A sum of squares and a maximum suffice, so no
 * offsets are stored per frame.
 */
#include "pass/pass_summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace orv {

namespace {

std::string OneDecimal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

}  // namespace

void BeginPassSummary(TrackerState& state, double timeOfDay) {
  state.TrackedSince = timeOfDay;
  state.TrackedFrames = state.LockedFrames = 0;
  state.LockedOffsetSquares = state.LockedOffsetMax = 0;
}

void CountTrackedFrame(TrackerState& state) {
  ++state.TrackedFrames;
  // The frame is already counted by now, so frames without a followed lock lower the reported
  // share.
  if (!state.StarLocked || !state.StarFollowed) return;
  ++state.LockedFrames;
  const double offset = std::hypot(state.StarX - state.RefRA, state.StarY - state.RefDec);
  state.LockedOffsetSquares += offset * offset;
  state.LockedOffsetMax = std::max(state.LockedOffsetMax, offset);
}

std::string PassSummaryText(const TrackerState& state, double timeOfDay) {
  // A pass that goes on past midnight ends at a smaller time of day than it began.
  const double days = std::fmod(timeOfDay - state.TrackedSince + 1.0, 1.0);
  // From 0.99 to 0.01 is 0.02 of a day, or 1728 s, shown as 28 min 48 s.
  std::string text = "Pass over: tracked " + DurationText(days * 86400.0);
  if (state.LockedFrames == 0) return text + "; the lock never held.";
  const long share = std::lround(100.0 * state.LockedFrames / std::max(state.TrackedFrames, 1));
  const double rms = std::sqrt(state.LockedOffsetSquares / state.LockedFrames);
  return text + "; the lock held in " + std::to_string(share) + " % of " +
         std::to_string(state.TrackedFrames) + " frames; offset from the boresight while locked: RMS " +
         OneDecimal(rms) + " px, largest " + OneDecimal(state.LockedOffsetMax) + " px.";
}

std::string DurationText(double seconds) {
  // Rounding comes before the choice of unit, so 59.6 reads 1 min and not 60 s; a negative span
  // reads 0 s.
  const long whole = std::max(0L, std::lround(seconds));
  if (whole < 60) return std::to_string(whole) + " s";
  if (whole < 3600) {
    const std::string minutes = std::to_string(whole / 60) + " min";
    return whole % 60 == 0 ? minutes : minutes + " " + std::to_string(whole % 60) + " s";
  }
  // From an hour on, seconds are rounded into minutes: 7530 s gives 126 minutes, 2 h 6 min.
  const long minutes = (whole + 30) / 60;
  const std::string hours = std::to_string(minutes / 60) + " h";
  return minutes % 60 == 0 ? hours : hours + " " + std::to_string(minutes % 60) + " min";
}

}  // namespace orv
