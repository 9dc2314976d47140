/*
 * Chooses the guidance line from the tracker state alone and changes nothing, so it can be called
 * on every frame. FrameTick shows it after the picture is analysed and before the mode step. The
 * mode picks the sentence; idle and tracking have functions of their own, where the order of the
 * tests decides which advice wins.
 */
#include "app/guidance.h"

#include <algorithm>
#include <cmath>

#include "app/operator_keys.h"
#include "pass/pass_summary.h"
#include "pass/pass_time.h"

namespace orv {

namespace {

const std::string kFind = "press " + KeyName(AcquireKey);
const std::string kStop = "Stop (" + KeyName(StopKey) + ")";

std::string IdleGuidance(const TrackerState& state) {
  // Tested first, so a finished pass is announced whatever NoPathFile says.
  if (state.PassOver) return "Pass over, its summary is in the log. Click ObjName to load the next pass.";
  if (state.NoPathFile)
    return "Click ObjName to load the pass from the path file; or Go To Home, or type a star number.";
  return "Pass loaded: tick Track. The mount goes to where the satellite rises and waits for it.";
}

std::string TrackingGuidance(const TrackerState& state) {
  // The verdict on the last pick comes before the lock, so a wrong pick is explained even while
  // something is locked.
  switch (state.LastPick) {
    case PickVerdict::StreamingStar:
      return "That dot streams past: a star, not the satellite. " + kFind +
             " to find the satellite, the dot that stays still.";
    case PickVerdict::NothingStill:
      return "Nothing stays still: the satellite is not in the picture. Nudge with the arrow keys, then " +
             kFind + ".";
    default:
      break;
  }
  // Both flags are needed: a lock that is not being followed still gets the advice to find the
  // satellite.
  if (state.StarLocked && state.StarFollowed) {
    if (state.AutoGuide) return "Locked on and correcting. Arrow keys nudge; " + kStop + " ends the pass.";
    return "Locked on: press " + KeyName(AutoKey) + " (Auto) to correct the aim from the picture.";
  }
  return "Tracking: " + kFind +
         " to find the satellite (the dot that stays still while the stars stream past), " + "or click it.";
}

}  // namespace

std::string RisesInText(const TrackerState& state) {
  const double days = state.PassStart - PlaceClock(state.ClockNow, state.PassStart);
  // The difference is in days. Rounding up turns 110.4 s into 111, shown as 1 min 51 s; the 1e-6
  // keeps a tiny excess from turning 111 into 112. A start already past gives 0.
  return "rises in " + DurationText(std::max(0.0, std::ceil(days * 86400.0 - 1e-6)));
}

std::string GuidanceText(const TrackerState& state) {
  // Frames run before Ready only once start-up has given up.
  if (!state.Ready) return "Start-up did not finish; the log below says why.";
  switch (state.Mode) {
    case ModeIdle:
      return IdleGuidance(state);
    case ModeHomeRequested:
    case ModeHoming:
      return "Homing: the mount slews to the meridian on the equator. " + kStop + " aborts.";
    case ModeStarGoto:
      return "Slewing to the star. Once it is centred in the picture, click Sync.";
    case ModePassArmed:
      return "Looking for where the satellite rises.";
    case ModePassWaiting:
      return "The satellite " + RisesInText(state) + "; the mount waits where it rises. " + kStop +
             " aborts.";
    case ModePassTracking:
      return TrackingGuidance(state);
  }
  // Reached only by a mode value not listed above, as the switch has no default.
  return {};
}

}  // namespace orv
