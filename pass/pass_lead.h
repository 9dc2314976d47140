#pragma once
// The lead: how many seconds ahead of the clock the target is taken from the pass records.
// It stands for the time the mount takes to reach a goto and for the along-track error of
// the prediction. The operator moves it by hand. With AutoGuide on and LearnLead set, the
// part of the summed correction that lies along the satellite's motion is handed over to
// the lead, slowly, as a time: the correction stays as fast as it was, the lead ends up
// holding the along-track error and the sums only what lies across the track. A time, unlike
// an angle, stays right as the satellite speeds up towards culmination.

#include <string>

#include "core/tracker_state.h"

namespace orv {

inline constexpr double DefaultLead = 1.5;
// Beyond these the target is no longer the satellite's neighbourhood but a guess.
inline constexpr double MinLead = -5.0;
inline constexpr double MaxLead = 10.0;
// The sums' along-track part passes to the lead with this time constant, in seconds: slow
// beside a frame, so that one noisy frame does not move it, and fast beside a pass.
inline constexpr double LeadTimeConstant = 5.0;
// An along-track time of more than this many seconds is a wrong star or a slew, not a lag.
inline constexpr double MaxAlongTrackTime = 3.0;
// The lead learns only while the locked object sits within this many seconds of the
// boresight along the track: the satellite held, not an object being chased. Else the
// lead would take over what the bound on the sums holds back, and follow a wrong star
// for as far as its own bounds let it.
inline constexpr double MaxLearningOffset = 0.5;
// Below this angular speed (degrees a second) the direction of motion is too ill-defined
// to split the error along it.
inline constexpr double MinAlongTrackSpeed = 1.0 / 60.0;

// How far ahead of the clock the target is taken: the lead, and with AddDelivery the goto's
// own delivery time.
double AimLead(const TrackerState& state);

// The lead moved by `seconds`, kept within MinLead .. MaxLead.
void MoveLead(TrackerState& state, double seconds);

// "lead 1.50 s", as the status line shows it.
std::string LeadText(double lead);
// The lead and, with AddDelivery, the delivery time added to it: "lead 1.50 s + 0.07 s line".
std::string AimText(const TrackerState& state);

// The along-track part of this frame's video error, over the current segment.
struct TrackSplit {
  bool split = false;  // false: no direction of motion, so no along-track part
  double seconds = 0;  // the along-track part as a time: positive when the satellite is ahead
};

// Projects ErrRA/ErrDec on the direction in which the segment SegRA0/SegDec0 ->
// SegRA1/SegDec1 moves, on the sky, the error taken in the sense the correction applies
// it (HSign, VSign), and divides by the segment's angular speed.
TrackSplit SplitAlongTrack(const TrackerState& state);

// One frame of learning: of the along-track part of the summed correction, as a time, the
// share of one frame over the time constant moves from the sums to the lead, so the aim
// does not move.
void ShiftSumsIntoLead(TrackerState& state);

}  // namespace orv
