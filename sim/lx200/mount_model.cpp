/*
 * Holds where the mount points, where it is bound and how its clock is set, and lets time pass
 * only in `advanceTo`. A goto and the direction moves merely set flags, which the next `advanceTo`
 * turns into motion over the elapsed time, so it must run before a command or reading that is to
 * meet the present state. While a goto lasts, as a settling or a servo slew, it takes the place of
 * the direction moves.
 */
#include "sim/lx200/mount_model.h"

#include <algorithm>
#include <cmath>

#include "sim/lx200/sky_math.h"

namespace orv::sim {
namespace {

constexpr double kSiderealDegPerSec = 360.0 / 86164.0905;

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long long DaysFromCivil(int y, int m, int d) {
  // Years are counted from March, which puts the leap day last, so January and February belong to
  // the year before: 1970-01-01 becomes day 306 of year 1969 and comes out as 0.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The inverse of `DaysFromCivil`: 0 gives 1970-01-01. A negative count is moved down before
// dividing, because integer division rounds toward zero.
DateValue CivilFromDays(long long z) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

// Moves `from` toward `to` by at most `step`; true when it got there.
bool Approach(double& from, double to, double step) {
  if (std::fabs(to - from) <= step) {
    from = to;
    return true;
  }
  from += to > from ? step : -step;
  return false;
}

// The servo's own integration step: far shorter than any lag it models, so that how often
// the model is read does not change where it goes.
constexpr double kServoStepSeconds = 0.001;
// Closer than this, and slower, a servo axis is taken to have arrived (a tenth of the
// arc-second a high-precision answer shows).
constexpr double kArrivedDeg = 1.0 / 36000.0;
constexpr double kArrivedDegPerSec = 1e-3;

struct AxisLimits {
  double lagSeconds;
  double maxDegPerSec;
  double accelDegPerSec2;
};

// One servo axis over `dt`: the speed moves toward the one it asks for by at most the
// acceleration, then carries the axis on. Returns how far it moved.
double ServoAxisStep(double distanceDeg, double& speedDegPerSec, double dt, const AxisLimits& limits) {
  // The least of three speeds wins: distance over lag, the top speed, and the speed from which the
  // axis can still brake in the distance left. With a lag of 0.5 s, a top speed of 8 and an
  // acceleration of 4, 50 degrees away asks for 8, 4.5 degrees for 6 and 0.5 degrees for 1.
  const double wanted =
      std::copysign(std::min({std::fabs(distanceDeg) / limits.lagSeconds, limits.maxDegPerSec,
                              std::sqrt(2.0 * limits.accelDegPerSec2 * std::fabs(distanceDeg))}),
                    distanceDeg);
  const double change = limits.accelDegPerSec2 * dt;
  speedDegPerSec += std::clamp(wanted - speedDegPerSec, -change, change);
  return speedDegPerSec * dt;
}

}  // namespace

MountModel::MountModel(const SimConfig& config, double unixSeconds)
    : config_(config), now_(unixSeconds), high_(config.highPrecision) {
  ra_ = Wrap(siderealHours() - config.startHourAngleHours, 24.0);
  dec_ = config.startDecDeg;
  targetRa_ = ra_;
  targetDec_ = dec_;
}

double MountModel::siderealHours() const {
  return LocalSiderealHours(mountUnixSeconds(), config_.longitudeEastDeg);
}

double MountModel::localSecondsOfDay() const {
  return Wrap(mountUnixSeconds() + config_.utcOffsetHours * 3600.0, 86400.0);
}

DateValue MountModel::localDate() const {
  const double local = mountUnixSeconds() + config_.utcOffsetHours * 3600.0;
  return CivilFromDays(static_cast<long long>(std::floor(local / 86400.0)));
}

// Shifts within the mount's current local day: at 23:00, setting 01:00 goes back 22 hours, and the
// date stays.
void MountModel::setLocalTime(double secondsOfDay) { clockCorrection_ += secondsOfDay - localSecondsOfDay(); }

void MountModel::setLocalDate(DateValue date) {
  const DateValue current = localDate();
  clockCorrection_ += 86400.0 * static_cast<double>(DaysFromCivil(date.year, date.month, date.day) -
                                                    DaysFromCivil(current.year, current.month, current.day));
}

Pointing MountModel::pointing() const {
  const double lst = siderealHours();
  const Horizontal h = ToHorizontal(lst - ra_, dec_, config_.latitudeDeg);
  return {ra_, dec_, h.altDeg, h.azDeg, lst, slewing_};
}

double MountModel::targetAltitude() const {
  return ToHorizontal(siderealHours() - targetRa_, targetDec_, config_.latitudeDeg).altDeg;
}

GotoAnswer MountModel::gotoTarget() {
  // Both refusals come before anything changes, so a slew already under way goes on.
  const double altitude = targetAltitude();
  if (altitude < config_.horizonDeg) return GotoAnswer::BelowHorizon;
  if (altitude > config_.highLimitDeg) return GotoAnswer::AboveLimit;
  const bool underWay = slewing_;
  slewing_ = true;
  // The slew steps read the target afresh, so another goto during a slew needs no further setup;
  // this kind alone drops the speed to zero and starts again from rest.
  if (underWay && config_.kind == MountKind::AbortRestart) {
    raSpeedDegPerSec_ = decSpeedDegPerSec_ = 0;
    return GotoAnswer::Restarted;
  }
  return GotoAnswer::Slewing;
}

void MountModel::syncOnTarget() {
  ra_ = targetRa_;
  dec_ = targetDec_;
  slewing_ = false;
  raSpeedDegPerSec_ = decSpeedDegPerSec_ = 0;
}

// Opposite directions are separate flags and cancel out when both are set. Flags set during a slew
// act once it ends.
void MountModel::startMove(char direction) {
  switch (direction) {
    case 'n':
      north_ = true;
      break;
    case 's':
      south_ = true;
      break;
    case 'e':
      east_ = true;
      break;
    case 'w':
      west_ = true;
      break;
    default:
      break;
  }
}

void MountModel::stopMove(char direction) {
  switch (direction) {
    case 'n':
      north_ = false;
      break;
    case 's':
      south_ = false;
      break;
    case 'e':
      east_ = false;
      break;
    case 'w':
      west_ = false;
      break;
    default:
      break;
  }
}

// Unlike `stopMove`, this also ends a goto, at once and without braking.
void MountModel::stopAll() {
  north_ = south_ = east_ = west_ = false;
  slewing_ = false;
  raSpeedDegPerSec_ = decSpeedDegPerSec_ = 0;
}

double MountModel::moveRateDegPerSec() const {
  switch (rate_) {
    case MoveRate::Guide:
      return 2 * kSiderealDegPerSec;
    case MoveRate::Centre:
      return 32 * kSiderealDegPerSec;
    case MoveRate::Find:
      return 2.0;
    case MoveRate::Slew:
      return config_.gotoRateDegPerSec;
  }
  return 0;
}

double MountModel::settledStep(double distanceDeg, double dt) const {
  double rate = config_.gotoRateDegPerSec;
  // Slows down near the target: at 8 degrees a second with a settle time of 2 s, 10 degrees left
  // give 5 degrees a second. The floor is needed because a speed merely proportional to the
  // distance would, in short steps, keep approaching without arriving.
  if (config_.gotoSettleSeconds > 0) {
    constexpr double kSettleFloorDegPerSec = 0.05;
    rate = std::min(rate, std::max(distanceDeg / config_.gotoSettleSeconds, kSettleFloorDegPerSec));
  }
  return rate * dt;
}

void MountModel::settlingSlew(double dt) {
  // Both axes at once, each at the goto rate; RA the short way round.
  const double raGoal = WrapSigned(targetRa_ - ra_, 24.0) * 15.0;
  // Counts the way travelled from zero, because RA itself jumps at 24 hours: from 23h to 1h the
  // goal is +30 degrees.
  double raDeg = 0;
  const bool raThere = Approach(raDeg, raGoal, settledStep(std::abs(raGoal), dt));
  ra_ = Wrap(ra_ + raDeg / 15.0, 24.0);
  if (raThere) ra_ = targetRa_;
  const bool decThere = Approach(dec_, targetDec_, settledStep(std::abs(targetDec_ - dec_), dt));
  slewing_ = !(raThere && decThere);
}

void MountModel::servoStep(double dt) {
  const AxisLimits limits{config_.servoLagSeconds, config_.gotoRateDegPerSec, config_.gotoAccelDegPerSec2};
  const double raDistance = WrapSigned(targetRa_ - ra_, 24.0) * 15.0;
  const double decDistance = targetDec_ - dec_;
  ra_ = Wrap(ra_ + ServoAxisStep(raDistance, raSpeedDegPerSec_, dt, limits) / 15.0, 24.0);
  dec_ += ServoAxisStep(decDistance, decSpeedDegPerSec_, dt, limits);
  const bool still =
      std::fabs(raSpeedDegPerSec_) < kArrivedDegPerSec && std::fabs(decSpeedDegPerSec_) < kArrivedDegPerSec;
  // Distance and speed must both be small: an axis crossing the target at speed has not arrived.
  // The distances are those from before this step's move.
  if (still && std::fabs(raDistance) < kArrivedDeg && std::fabs(decDistance) < kArrivedDeg) {
    ra_ = targetRa_;
    dec_ = targetDec_;
    raSpeedDegPerSec_ = decSpeedDegPerSec_ = 0;
    slewing_ = false;
  }
}

void MountModel::servoSlew(double dt) {
  const double steps = std::ceil(dt / kServoStepSeconds);
  // Divides the time evenly into steps no longer than the limit: 0.0025 s becomes three of about
  // 0.00083 s.
  const double step = dt / steps;
  for (double done = 0; done < steps && slewing_; ++done) servoStep(step);
}

void MountModel::advanceTo(double unixSeconds) {
  const double dt = unixSeconds - now_;
  // A clock that stands still or steps back changes nothing; `now_` stays, and motion resumes once
  // the clock has passed it.
  if (dt <= 0) return;
  now_ = unixSeconds;

  if (slewing_) {
    if (config_.kind == MountKind::Settling)
      settlingSlew(dt);
    else
      servoSlew(dt);
  } else {
    // With no direction set, RA and Dec stay as they are, which amounts to tracking the sky.
    const double step = moveRateDegPerSec() * dt;
    if (north_) dec_ += step;
    if (south_) dec_ -= step;
    if (east_) ra_ += step / 15.0;
    if (west_) ra_ -= step / 15.0;
    dec_ = std::clamp(dec_, -90.0, 90.0);
    ra_ = Wrap(ra_, 24.0);
  }

  // The focuser runs on its own, also during a slew, at 100 or 10 units a second.
  if (focusDirection_ != 0) focusPosition_ += focusDirection_ * (focusFast_ ? 100.0 : 10.0) * dt;
}

}  // namespace orv::sim
