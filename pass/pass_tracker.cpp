#include "pass/pass_tracker.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "core/status.h"
#include "mount/coord_text.h"
#include "pass/pass_time.h"

namespace orv {

namespace {

// The search looks this many records ahead to see which way the satellite is moving.
constexpr int LookAhead = 5;
constexpr double MinCosine = 0.1;

// The most the summed term of the correction moves the aim on the sky, in degrees: more
// than the prediction of a pass is ever off, far less than the tens of degrees a
// correction chasing the wrong star runs to.
constexpr double MaxSummedCorrection = 5.0;

// A running sum, in degrees, kept to what moves the aim by at most MaxSummedCorrection
// with the gain it is multiplied by. A gain of 0 is bounded as if it were 1, so that a
// gain set later does not meet a sum built up meanwhile.
double BoundSum(double sumDegrees, int sign, double focalScale) {
  const double limit = MaxSummedCorrection / (std::max(std::abs(sign), 1) * focalScale * 0.01);
  return std::clamp(sumDegrees, -limit, limit);
}

// An RA difference taken the short way round the circle.
double ShortRADifference(double dRA, bool wrapAtMinusTwelve) {
  if (dRA >= 12) return dRA - 24;
  if (wrapAtMinusTwelve ? dRA <= -12 : dRA < -12) return dRA + 24;
  return dRA;
}

double WrapHours(double hours) {
  hours = std::fmod(hours, 24.0);
  if (hours < 0) hours += 24.0;
  if (hours >= 24.0) hours -= 24.0;
  return hours;
}

double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// The parameter file's limits keep both at one or more; the guard keeps a state built
// otherwise (a test, a half-finished load) from dividing by zero and sending the mount a
// target that is not a number.
int FramesPerSecond(const TrackerState& state) { return std::max(1, state.TargetFps); }
int FocalLengthMm(const TrackerState& state) { return std::max(1, state.FocalLength); }

}  // namespace

Status CheckPassToArm(Context& ctx) {
  const TrackerState& s = ctx.state;
  const int count = s.PassCount;
  if (count == 0) {
    return Status::Error(
        "Track not started: the path file has no records, only its header; write the pass below its six "
        "header lines and click the pass name to reload it");
  }
  // Within a pass each record is a second after the one before; a step back of less than
  // half a day is a step back in time, a larger one the pass crossing midnight.
  for (int i = 2; i <= count; ++i) {
    double step = PassRecordTime(s, i) - PassRecordTime(s, i - 1);
    if (step < 0) step += 1;
    if (step >= 0.5) {
      return Status::Error("Track not started: the records are out of order: record " + std::to_string(i) +
                           " (" + s.PassTimes[i] + ") comes before record " + std::to_string(i - 1) + " (" +
                           s.PassTimes[i - 1] + "); the path file must hold the pass in time order");
    }
  }
  if (count < LookAhead + 2) {
    return Status::Error("Track not started: no start found: the pass has " + std::to_string(count) +
                         " records, and finding where to pick the satellite up takes at least " +
                         std::to_string(LookAhead + 2));
  }
  const double timeOfDay = ctx.clock.timeOfDay();
  if (PassTimeline(s, count).time() < PlaceClock(timeOfDay, PassRecordTime(s, 1))) {
    return Status::Error("Track not started: the pass is already over: its records end at " +
                         s.PassTimes[count] + " and the clock reads " + LongTimeText(timeOfDay) +
                         "; load a pass still to come");
  }
  return Status::Ok();
}

PassStart FindPassStart(Context& ctx) {
  TrackerState& s = ctx.state;
  s.PassIndex = 1;
  s.FrameIndex = 0;
  const int count = s.PassCount;
  // A start needs the record five ahead and one more, so a path of fewer than seven
  // records has none. The search passes over a record while its RA falls and its Dec
  // does not rise five records later; it moves on by one record each time, so it ends.
  // A pass that moves that way throughout (a retrograde satellite, or a pass loaded after
  // its Dec peak) has nothing to pass over: it is picked up at its first record.
  if (count >= LookAhead + 2) {
    for (;;) {
      const int i = s.PassIndex;
      const double dRA = ShortRADifference(s.PassRA[i + LookAhead] - s.PassRA[i], true);
      const double dDec = s.PassDec[i + LookAhead] - s.PassDec[i];
      if (!(dRA < 0 && dDec <= 0)) break;
      if (i + 1 >= count - LookAhead) {
        s.PassIndex = 1;
        break;
      }
      s.PassIndex = static_cast<std::uint16_t>(i + 1);
    }
    s.ObjRAHours = s.PassRA[s.PassIndex];
    s.ObjDecDeg = s.PassDec[s.PassIndex];
  }
  // The wait ends at the time of the record picked up, so that the pass is flown from
  // there on the clock and not as many seconds ahead as records were passed over.
  s.PassStart = PassRecordTime(s, s.PassIndex);
  if (s.PassIndex < count - LookAhead) {
    s.ObjRA = FormatRA(s.ObjRAHours);
    s.ObjDec = FormatDec(s.ObjDecDeg);
    // Until the first whole-second step the target holds at the pick-up record, not at a
    // segment left over from an earlier pass.
    s.SegRA0 = s.SegRA1 = s.ObjRAHours;
    s.SegDec0 = s.SegDec1 = s.ObjDecDeg;
    s.RAStep = s.DecStep = 0;
    return PassStart::Found;
  }
  s.PassIndex = static_cast<std::uint16_t>(count + 1);
  return PassStart::None;
}

bool PassStarted(Context& ctx) {
  TrackerState& s = ctx.state;
  s.ClockNow = ctx.clock.timeOfDay();
  // A mount that is not answering keeps the status line saying so.
  if (!s.MountSilent)
    ShowStatus(ctx.display, "START PASS: " + LongTimeText(s.PassStart) +
                                "              TIME NOW: " + LongTimeText(s.ClockNow));
  return PlaceClock(s.ClockNow, s.PassStart) >= s.PassStart;
}

PassStep AdvancePassSegment(Context& ctx) {
  TrackerState& s = ctx.state;
  // The last record that can begin a segment's record pair, one record beyond it.
  const int last = s.PassCount - 3;
  // The current record is the first candidate: it may not be past yet, and then the
  // segment stays where it is however many steps run within one second. After a stall
  // the scan moves on over every record that went past meanwhile.
  int i = std::max<int>(s.PassIndex, 1);
  if (i <= last) {
    PassTimeline record(s, i);
    const double now = PlaceClock(ctx.clock.timeOfDay(), PassRecordTime(s, 1));
    while (i <= last && record.time() < now) {
      ++i;
      record.next();
    }
  }
  const PassStep step = i > last ? PassStep::LastTarget : PassStep::GoesOn;
  if (step == PassStep::GoesOn) {
    s.SegRA0 = s.PassRA[i + 1];
    s.SegDec0 = s.PassDec[i + 1];
    s.SegRA1 = s.PassRA[i + 2];
    s.SegDec1 = s.PassDec[i + 2];
    s.PassIndex = static_cast<std::uint16_t>(i);
  }
  const int fps = FramesPerSecond(s);
  s.DecStep = (s.SegDec1 - s.SegDec0) / fps;
  s.RAStep = ShortRADifference(s.SegRA1 - s.SegRA0, false) / fps;
  return step;
}

PassStep TrackPassStep(Context& ctx) {
  TrackerState& s = ctx.state;
  const bool dataLeft = s.PassIndex <= s.PassCount - 1;
  s.FocalScale = std::exp(102.0 / FocalLengthMm(s));

  double decCorrection = 0;
  double raCorrection = 0;
  if (s.AutoGuide) {
    // While the lock is lost the errors are 0 and the sums hold where they were.
    s.DecErrSum = BoundSum(s.DecErrSum + s.ErrDec, s.VSign, s.FocalScale);
    // RAErrSum is in hours; on the sky its term moves the aim by HSign x FocalScale x 0.01
    // x 15 x RAErrSum degrees, DecScale and the cosine of the declination cancelling.
    s.RAErrSum = BoundSum((s.RAErrSum + s.ErrRA / 15) * 15, s.HSign, s.FocalScale) / 15;
    decCorrection = s.VSign * s.FocalScale * 0.01 * (0.7 * s.ErrDec + s.DecErrSum);
    // The proportional term takes ErrRA in degrees as it is; only the sum is in hours.
    // DecScale is still the previous whole-second step's.
    raCorrection = s.HSign * s.DecScale * s.FocalScale * 0.01 * (0.7 * s.ErrRA + s.RAErrSum);
  } else {
    s.DecErrSum = 0;
    s.RAErrSum = 0;
  }
  if (!dataLeft) return PassStep::UsedUp;
  PassStep step = PassStep::GoesOn;

  if (s.FrameIndex == 0) {
    const double angle = s.MountType == 'A' ? s.PassAlt[s.PassIndex] : s.PassDec[s.PassIndex];
    double c = std::cos(Radians(angle));
    if (std::abs(c) < MinCosine) c = MinCosine;
    s.DecScale = 1 / c;
    step = AdvancePassSegment(ctx);
    const double percent = std::nearbyint(100.0 * s.PassIndex / s.PassCount);
    if (!s.MountSilent)
      ShowStatus(ctx.display, "  " + std::to_string(static_cast<long>(percent)) + " % of pass");
    // With the records used up this frame's goto is the pass's last: it holds the target
    // the mount was last sent rather than going back to the start of the last segment.
    if (step == PassStep::LastTarget) return step;
  }

  const double decTarget = s.FrameIndex * s.DecStep + s.SegDec0 + decCorrection + s.NudgeDec / 60.0;
  s.ObjDecDeg = decTarget;
  s.ObjDec = FormatDec(decTarget);
  const double raTarget =
      WrapHours(s.FrameIndex * s.RAStep + s.SegRA0 + raCorrection + s.NudgeRA / 15.0 / 60.0);
  s.ObjRAHours = raTarget;
  s.ObjRA = FormatRA(raTarget);
  return step;
}

}  // namespace orv
