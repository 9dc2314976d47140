#include "pass/pass_tracker.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "core/status.h"
#include "mount/coord_text.h"
#include "pass/pass_lead.h"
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

// The one-second segment from record `first` to the next; at the last record it holds.
struct Segment {
  double ra0, dec0, ra1, dec1;
};

Segment SegmentFrom(const TrackerState& s, int first) {
  const int next = std::min<int>(first + 1, s.PassCount);
  return {s.PassRA[first], s.PassDec[first], s.PassRA[next], s.PassDec[next]};
}

// Makes the segment the one holding the fractional record number `position`, kept within
// the records.
void TakeSegmentAt(TrackerState& s, double position) {
  const double whole = std::floor(position);
  int first = static_cast<int>(whole);
  double phase = position - whole;
  if (first < 1 || first >= s.PassCount) {
    first = std::clamp<int>(first, 1, std::max<int>(s.PassCount, 1));
    phase = 0;
  }
  const Segment segment = SegmentFrom(s, first);
  s.SegRA0 = segment.ra0;
  s.SegDec0 = segment.dec0;
  s.SegRA1 = segment.ra1;
  s.SegDec1 = segment.dec1;
  s.SegRecord = first;
  s.SegPhase = phase;
  s.SegLead = AimLead(s);
}

// The frames of the second run on from SegPhase; those that reach beyond SegRA1's record
// move along the segment after it.
struct FramePoint {
  double ra0, dec0, raStep, decStep, frames;
};

FramePoint PointOfFrame(const TrackerState& s) {
  const int fps = FramesPerSecond(s);
  // A lead changed since the whole-second step moves the target at once.
  double frames = (s.SegPhase + AimLead(s) - s.SegLead) * fps + s.FrameIndex;
  const double shift = std::floor(frames / fps);
  if (shift == 0 || s.SegRecord < 1) return {s.SegRA0, s.SegDec0, s.RAStep, s.DecStep, frames};
  const double record = s.SegRecord + shift;
  if (record < 1) return {s.PassRA[1], s.PassDec[1], 0, 0, 0};
  const Segment next = SegmentFrom(s, static_cast<int>(std::min<double>(record, s.PassCount)));
  frames -= shift * fps;
  return {next.ra0, next.dec0, ShortRADifference(next.ra1 - next.ra0, false) / fps,
          (next.dec1 - next.dec0) / fps, frames};
}

// A dated pass is flown when it is under way or starts today or within the next 12 hours
// (a pass just after midnight); ClockDays then places the clock on the records' days.
PassStart PlaceDatedPass(TrackerState& s, Clock& clock) {
  // One reading for both: a date read before midnight with a time read after it would
  // place the clock a day early.
  const LocalInstant local = clock.localNow();
  const CivilDate& today = local.date;
  const double timeOfDay = local.timeOfDay;
  const auto day = DayNumber(today.year, today.month, today.day);
  if (!day) return PassStart::Found;
  s.ClockDays = *day - s.PassDay;
  s.ClockLastRead = timeOfDay;
  const double now = s.ClockDays + timeOfDay;
  if (PassTimeline(s, s.PassCount).time() < now) return PassStart::Over;
  const double start = PassTimeline(s, s.PassIndex).time();
  if (std::floor(start) > s.ClockDays && start - now > 0.5) return PassStart::NotToday;
  return PassStart::Found;
}

}  // namespace

std::string PassRefusalText(const TrackerState& state, PassStart outcome) {
  const auto when = [&state](int record) {
    const double t = PassTimeline(state, record).time();
    const double whole = std::floor(t);
    return DateText(state.PassDay + static_cast<std::int32_t>(whole)) + " " + LongTimeText(t - whole);
  };
  switch (outcome) {
    case PassStart::NotToday:
      return "Track not started: the pass starts " + when(1) +
             ", not today; load today's pass, or tick Track on that day";
    case PassStart::Over:
      return "Track not started: the pass is already over: it ended " + when(state.PassCount) +
             "; load a pass still to come";
    case PassStart::Found:
    case PassStart::None:
      break;
  }
  return {};
}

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
  // A dated pass is placed on its own day by the start search, which says when it is over.
  const double timeOfDay = ctx.clock.timeOfDay();
  if (!s.PassDated && PassTimeline(s, count).time() < PlaceClock(timeOfDay, PassRecordTime(s, 1))) {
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
  if (s.PassIndex < count - LookAhead && s.PassDated) {
    const PassStart when = PlaceDatedPass(s, ctx.clock);
    if (when != PassStart::Found) {
      s.PassIndex = static_cast<std::uint16_t>(count + 1);
      return when;
    }
  }
  if (s.PassIndex < count - LookAhead) {
    s.ObjRA = FormatRA(s.ObjRAHours);
    s.ObjDec = FormatDec(s.ObjDecDeg);
    // Until the first whole-second step the target holds at the pick-up record, not at a
    // segment left over from an earlier pass.
    s.SegRA0 = s.SegRA1 = s.ObjRAHours;
    s.SegDec0 = s.SegDec1 = s.ObjDecDeg;
    s.RAStep = s.DecStep = 0;
    s.SegRecord = 0;
    s.SegPhase = 0;
    s.SegLead = AimLead(s);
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
  if (s.PassDated) return PassClock(s, s.ClockNow) >= PassTimeline(s, s.PassIndex).time();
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
    const double now = PassClock(s, ctx.clock.timeOfDay());
    while (i <= last && record.time() < now) {
      ++i;
      record.next();
    }
  }
  const PassStep step = i > last ? PassStep::LastTarget : PassStep::GoesOn;
  if (step == PassStep::GoesOn) {
    // The first frame of a second comes at half past, half a second before record i, the
    // first not yet past; the target is taken AimLead seconds later than that.
    TakeSegmentAt(s, i - 0.5 + AimLead(s));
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
    const TrackSplit split = SplitAlongTrack(s);
    s.AlongTrackSeconds = split.seconds;
    // While the lock is lost the errors are 0 and the sums hold where they were.
    s.DecErrSum = BoundSum(s.DecErrSum + s.ErrDec, s.VSign, s.FocalScale);
    // RAErrSum is in hours; on the sky its term moves the aim by HSign x FocalScale x 0.01
    // x 15 x RAErrSum degrees, DecScale and the cosine of the declination cancelling.
    s.RAErrSum = BoundSum((s.RAErrSum + s.ErrRA / 15) * 15, s.HSign, s.FocalScale) / 15;
    if (s.LearnLead && s.StarLocked && std::abs(split.seconds) <= MaxLearningOffset) ShiftSumsIntoLead(s);
    decCorrection = s.VSign * s.FocalScale * 0.01 * (0.7 * s.ErrDec + s.DecErrSum);
    // The proportional term takes ErrRA in degrees as it is; only the sum is in hours.
    // DecScale is still the previous whole-second step's.
    raCorrection = s.HSign * s.DecScale * s.FocalScale * 0.01 * (0.7 * s.ErrRA + s.RAErrSum);
  } else {
    s.DecErrSum = 0;
    s.RAErrSum = 0;
    s.AlongTrackSeconds = 0;
  }
  s.RACorrection = raCorrection;
  s.DecCorrection = decCorrection;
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
      ShowStatus(ctx.display,
                 "  " + std::to_string(static_cast<long>(percent)) + " % of pass, " + AimText(s));
    // With the records used up this frame's goto is the pass's last: it holds the target
    // the mount was last sent rather than going back to the start of the last segment.
    if (step == PassStep::LastTarget) return step;
  }

  const FramePoint point = PointOfFrame(s);
  const double decTarget = point.frames * point.decStep + point.dec0 + decCorrection + s.NudgeDec / 60.0;
  s.ObjDecDeg = decTarget;
  s.ObjDec = FormatDec(decTarget);
  const double raTarget =
      WrapHours(point.frames * point.raStep + point.ra0 + raCorrection + s.NudgeRA / 15.0 / 60.0);
  s.ObjRAHours = raTarget;
  s.ObjRA = FormatRA(raTarget);
  return step;
}

}  // namespace orv
