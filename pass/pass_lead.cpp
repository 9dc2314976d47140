#include "pass/pass_lead.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace orv {

namespace {

double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

double ShortHours(double dRA) {
  if (dRA >= 12) return dRA - 24;
  if (dRA < -12) return dRA + 24;
  return dRA;
}

// The current segment's motion on the sky, in degrees a second.
struct SkyMotion {
  bool known = false;  // false when it is too slow to give a direction
  double vx = 0, vy = 0, speed2 = 0;
  double cosDec = 1;
};

SkyMotion SegmentMotion(const TrackerState& state) {
  SkyMotion m;
  m.cosDec = std::cos(Radians(state.SegDec0));
  m.vx = ShortHours(state.SegRA1 - state.SegRA0) * 15.0 * m.cosDec;
  m.vy = state.SegDec1 - state.SegDec0;
  m.speed2 = m.vx * m.vx + m.vy * m.vy;
  m.known = m.speed2 >= MinAlongTrackSpeed * MinAlongTrackSpeed;
  return m;
}

std::string SecondsText(double seconds) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, seconds, std::chars_format::fixed, 2);
  return std::string(text, result.ptr) + " s";
}

}  // namespace

void MoveLead(TrackerState& state, double seconds) {
  // Rounded to the millisecond, so that ten steps of 0.1 s make exactly one of 1 s.
  const double moved = std::round((state.Lead + seconds) * 1000.0) / 1000.0;
  state.Lead = std::clamp(moved, MinLead, MaxLead);
}

double AimLead(const TrackerState& state) {
  return state.Lead + (state.AddDelivery ? state.DeliverySeconds : 0.0);
}

std::string LeadText(double lead) { return "lead " + SecondsText(lead); }

std::string AimText(const TrackerState& state) {
  if (!state.AddDelivery) return LeadText(state.Lead);
  return LeadText(state.Lead) + " + " + SecondsText(state.DeliverySeconds) + " line";
}

TrackSplit SplitAlongTrack(const TrackerState& state) {
  TrackSplit out;
  const SkyMotion motion = SegmentMotion(state);
  if (!motion.known || state.VSign == 0) return out;
  // On a polar mount ErrRA is already an angle on the sky; on an alt-azimuth mount it is
  // a change of right ascension in degrees, which the cosine of the declination shortens.
  const double raToSky = state.HSign * (state.MountType == 'A' ? motion.cosDec : 1.0);
  if (raToSky == 0) return out;
  const double ex = raToSky * state.ErrRA;
  const double ey = state.VSign * state.ErrDec;
  out.split = true;
  out.seconds = (ex * motion.vx + ey * motion.vy) / motion.speed2;
  return out;
}

void ShiftSumsIntoLead(TrackerState& state) {
  const SkyMotion motion = SegmentMotion(state);
  // What one unit of each sum moves the aim by on the sky, in degrees, as the correction
  // applies it.
  const double gain = state.FocalScale * 0.01;
  const double raUnit = gain * state.HSign * 15.0 * state.DecScale * motion.cosDec;
  const double decUnit = gain * state.VSign;
  if (!motion.known || raUnit == 0 || decUnit == 0) return;
  const double cx = raUnit * state.RAErrSum;
  const double cy = decUnit * state.DecErrSum;
  const double seconds =
      std::clamp((cx * motion.vx + cy * motion.vy) / motion.speed2, -MaxAlongTrackTime, MaxAlongTrackTime);
  const double fps = std::max(1, state.TargetFps);
  const double before = state.Lead;
  state.Lead = std::clamp(state.Lead + seconds / (LeadTimeConstant * fps), MinLead, MaxLead);
  const double moved = state.Lead - before;
  state.RAErrSum -= moved * motion.vx / raUnit;
  state.DecErrSum -= moved * motion.vy / decUnit;
}

}  // namespace orv
