#pragma once
// A simulated LX200 mount: its site and clock, where it points, its motions (goto slews at
// a finite rate, the four direction moves at the selected rate, sidereal tracking), its
// target and its focuser. Plain state with time passed in, so that tests decide the time.
//
// How a goto is flown depends on the kind of drive the mount stands for:
//  - Settling: full goto rate, slowing within gotoSettleSeconds' worth of the distance.
//  - Servo: each axis asks for the speed d/lag toward its target (d the distance left),
//    never more than the goto rate, nor than it can still stop from, v <= sqrt(2 a |d|);
//    the speed changes by at most the acceleration a. Once settled on a target moving at a
//    constant rate r the axis trails it by r * lag: the lag in time is servoLagSeconds.
//  - AbortRestart: the same servo, but a goto that arrives while a slew is under way
//    abandons it (both axes stop dead) and starts anew from rest, as some LX200-compatible
//    controllers do. Such a goto is answered "5", the code OnStep's command reference gives
//    ":MS#" for "Goto in progress" (where OnStep then keeps its running goto), so that a
//    program can tell it from the "0" of a goto started at rest.

#include "sim/lx200/dialect.h"
#include "sim/lx200/lx200_text.h"

namespace orv::sim {

enum class MountKind { Settling, Servo, AbortRestart };

struct SimConfig {
  DialectId dialect = DialectId::Meade;  // the strictest: what real firmware takes
  double latitudeDeg = 52.0;
  double longitudeEastDeg = 5.0;
  double utcOffsetHours = 0.0;  // local time = UTC + this
  char alignment = 'P';         // the answer to ACK: P, A, L or G; '\0' answers nothing
  // A controller busy with something else (or a slow adapter) answers ACK this late; the
  // answers to later commands queue behind it.
  double ackDelaySeconds = 0.0;
  bool highPrecision = false;  // a hand controller starts in low precision
  double gotoRateDegPerSec = 8.0;
  // A real mount's servo closes on a goto target gradually: within this many seconds'
  // worth of its distance it slows down (never below kSettleFloorDegPerSec), so a stream of
  // gotos to a moving target is followed with a lag. 0: full rate to the end.
  double gotoSettleSeconds = 0.0;
  MountKind kind = MountKind::Settling;
  double servoLagSeconds = 1.0;      // Servo and AbortRestart
  double gotoAccelDegPerSec2 = 4.0;  // Servo and AbortRestart, each axis
  double horizonDeg = 0.0;           // gotos to targets below this altitude are refused
  double highLimitDeg = 90.0;        // and above this one
  double startHourAngleHours = 0.0;
  double startDecDeg = 89.0;  // parked near the pole
};

enum class MoveRate { Guide, Centre, Find, Slew };

enum class GotoAnswer { Slewing, Restarted, BelowHorizon, AboveLimit };

struct Pointing {
  double raHours = 0;
  double decDeg = 0;
  double altDeg = 0;
  double azDeg = 0;
  double siderealHours = 0;
  bool slewing = false;
};

class MountModel {
 public:
  MountModel(const SimConfig& config, double unixSeconds);

  // Carries every motion on to `unixSeconds`; a clock that goes back moves nothing.
  void advanceTo(double unixSeconds);

  const SimConfig& config() const { return config_; }
  Pointing pointing() const;
  double siderealHours() const;
  double localSecondsOfDay() const;
  DateValue localDate() const;
  void setLocalTime(double secondsOfDay);
  void setLocalDate(DateValue date);
  // The site as a client sets it; the sky, the clock's local time and the limits follow.
  void setLatitude(double degrees) { config_.latitudeDeg = degrees; }
  void setLongitudeEast(double degrees) { config_.longitudeEastDeg = degrees; }
  void setUtcOffset(double localMinusUtcHours) { config_.utcOffsetHours = localMinusUtcHours; }
  void setHorizon(double degrees) { config_.horizonDeg = degrees; }
  void setHighLimit(double degrees) { config_.highLimitDeg = degrees; }
  void setAlignment(char letter) { config_.alignment = letter; }

  bool highPrecision() const { return high_; }
  void togglePrecision() { high_ = !high_; }
  // The goto mode that first centres a nearby bright star; it does not change the texts.
  bool togglePrecisePointing() { return precisePointing_ = !precisePointing_; }

  double targetRa() const { return targetRa_; }
  double targetDec() const { return targetDec_; }
  void setTargetRa(double hours) { targetRa_ = hours; }
  void setTargetDec(double degrees) { targetDec_ = degrees; }
  double targetAltitude() const;
  // Starts (or redirects, or on an AbortRestart mount restarts) the slew to the target,
  // unless it is outside the altitude limits.
  GotoAnswer gotoTarget();
  void syncOnTarget();

  void setMoveRate(MoveRate rate) { rate_ = rate; }
  // 'n', 's', 'e', 'w'.
  void startMove(char direction);
  void stopMove(char direction);
  // Ends every motion, the slew included.
  void stopAll();

  // +1 in, -1 out, 0 stop.
  void focus(int direction) { focusDirection_ = direction; }
  void setFocusFast(bool fast) { focusFast_ = fast; }
  double focusPosition() const { return focusPosition_; }

 private:
  double moveRateDegPerSec() const;
  double settledStep(double distanceDeg, double dt) const;
  void settlingSlew(double dt);
  void servoSlew(double dt);
  void servoStep(double dt);
  double mountUnixSeconds() const { return now_ + clockCorrection_; }

  SimConfig config_;
  double now_;
  double clockCorrection_ = 0;
  bool high_;
  bool precisePointing_ = false;
  double ra_;
  double dec_;
  double targetRa_ = 0;
  double targetDec_ = 0;
  bool slewing_ = false;
  double raSpeedDegPerSec_ = 0;  // the servo axes' speeds, RA in degrees of hour angle
  double decSpeedDegPerSec_ = 0;
  MoveRate rate_ = MoveRate::Slew;
  bool north_ = false, south_ = false, east_ = false, west_ = false;
  int focusDirection_ = 0;
  bool focusFast_ = true;
  double focusPosition_ = 0;
};

}  // namespace orv::sim
