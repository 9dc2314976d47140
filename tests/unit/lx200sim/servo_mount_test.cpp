// The servo-driven mounts against the kinematics they stand for: a first-order lag with a
// slew-rate and an acceleration limit, and the controller that restarts a goto from rest.

#include <gtest/gtest.h>

#include <cmath>

#include "core/testing/fake_clock.h"
#include "sim/lx200/lx200_simulator.h"

namespace orv::sim {
namespace {

constexpr double kJ2000 = 946728000.0;
constexpr double kFramePeriod = 1.0 / 30.0;
// The model's own integration step, an upper bound on its discretisation error in time.
constexpr double kStep = 0.001;
// What a double holds of a moment given in seconds since 1970 (2^-23 s near the year 2000).
constexpr double kUnixResolution = 1.0 / (1 << 23);

SimConfig ServoConfig(MountKind kind, double lagSeconds) {
  SimConfig c;
  c.latitudeDeg = 52.0;
  c.longitudeEastDeg = 0.0;
  c.startHourAngleHours = 0.0;
  c.startDecDeg = 0.0;
  c.kind = kind;
  c.servoLagSeconds = lagSeconds;
  c.gotoRateDegPerSec = 8.0;
  c.gotoAccelDegPerSec2 = 4.0;
  return c;
}

// A mount model whose time is the fake clock's.
struct Rig {
  explicit Rig(const SimConfig& config) : model(config, now()) {}
  double now() const { return kJ2000 + static_cast<double>(clock.peek()) / FakeClock::kFrequency; }
  void advance(double seconds) {
    clock.advanceSeconds(seconds);
    model.advanceTo(now());
  }
  FakeClock clock;
  MountModel model;
};

// A small step (below a * lag^2, where the acceleration no longer bounds the approach) closes
// as exp(-t/lag), only delayed by the ramp up to speed, which lasts at most
// step / (lag * a): between those two curves at every instant.
TEST(ServoMount, SmallStepClosesWithTheLagAsTimeConstant) {
  for (const double lag : {0.3, 1.0, 2.0}) {
    Rig rig(ServoConfig(MountKind::Servo, lag));
    const double step = 0.1;
    const double ramp = step / (lag * rig.model.config().gotoAccelDegPerSec2);
    rig.model.setTargetDec(step);
    ASSERT_EQ(rig.model.gotoTarget(), GotoAnswer::Slewing);
    for (double t = 0.25 * lag; t <= 4.0 * lag; t += 0.25 * lag) {
      rig.advance(0.25 * lag);
      const double left = (step - rig.model.pointing().decDeg) / step;
      EXPECT_GE(left, std::exp(-(t + kStep) / lag)) << "lag " << lag << " t " << t;
      EXPECT_LE(left, std::exp(-(t - ramp - kStep) / lag)) << "lag " << lag << " t " << t;
    }
  }
}

// A long goto: speed grows at the acceleration, cruises at the goto rate, and the axis
// stops on the target without overshoot.
TEST(ServoMount, LongGotoIsBoundedByAccelerationAndSlewRate) {
  Rig rig(ServoConfig(MountKind::Servo, 1.0));
  const double a = rig.model.config().gotoAccelDegPerSec2;
  const double vmax = rig.model.config().gotoRateDegPerSec;
  rig.model.setTargetDec(60.0);
  rig.model.gotoTarget();
  rig.advance(1.0);
  EXPECT_NEAR(rig.model.pointing().decDeg, 0.5 * a * 1.0 * 1.0, a * kStep);
  rig.advance(2.0);  // at full speed after vmax / a = 2 s
  const double before = rig.model.pointing().decDeg;
  rig.advance(1.0);
  EXPECT_NEAR(rig.model.pointing().decDeg - before, vmax, 1e-9);
  double highest = 0;
  for (int i = 0; i < 20000 && rig.model.pointing().slewing; ++i) {
    rig.advance(kFramePeriod);
    highest = std::max(highest, rig.model.pointing().decDeg);
  }
  EXPECT_FALSE(rig.model.pointing().slewing);
  EXPECT_DOUBLE_EQ(rig.model.pointing().decDeg, 60.0);
  EXPECT_LT(highest, 60.0 + 1.0 / 3600.0);
}

// Gotos 30 times a second to a target moving at a constant rate on both axes. Once settled
// the axis trails the target's true path by the lag plus half a frame (the target is held
// between gotos, less half an integration step), plus what the acceleration limit costs:
// each goto raises the wanted speed by dv = r h / lag, taken up at a with a shortfall of at
// most dv^2 / (2 a) in position per frame, which the loop makes up with at most
// r h / (2 a lag) more lag. The held target's sawtooth ripples through the lag by at most
// h^2 / (12 lag).
TEST(ServoMount, MovingTargetIsFollowedAtTheLag) {
  for (const double lag : {0.3, 1.0, 2.0}) {
    Rig rig(ServoConfig(MountKind::Servo, lag));
    const double rate = 0.5;  // degrees a second, on each axis
    const double a = rig.model.config().gotoAccelDegPerSec2;
    const double ra0 = rig.model.pointing().raHours;
    const double settled = 12.0 * lag + rate / a;
    const double nominal = lag + (kFramePeriod - kStep) / 2.0;
    const double accelerationCost = rate * kFramePeriod / (2.0 * a * lag);
    const double ripple = kFramePeriod * kFramePeriod / (12.0 * lag) + kStep / 10.0;
    double shortest = 1e9, longest = -1e9;
    for (int frame = 0; frame * kFramePeriod < settled + 5.0; ++frame) {
      const double t = frame * kFramePeriod;
      rig.model.setTargetDec(rate * t);
      rig.model.setTargetRa(std::fmod(ra0 + rate * t / 15.0, 24.0));
      EXPECT_EQ(rig.model.gotoTarget(), GotoAnswer::Slewing);
      rig.advance(kFramePeriod);
      if (t < settled) continue;
      const Pointing p = rig.model.pointing();
      const double decLag = t + kFramePeriod - p.decDeg / rate;
      const double raLag = t + kFramePeriod - std::remainder(p.raHours - ra0, 24.0) * 15.0 / rate;
      shortest = std::min({shortest, decLag, raLag});
      longest = std::max({longest, decLag, raLag});
    }
    EXPECT_GE(shortest, nominal - ripple) << "lag " << lag;
    EXPECT_LE(longest, nominal + accelerationCost + ripple) << "lag " << lag;
  }
}

// A goto during a slew: the servo re-targets at speed and answers as usual; the
// abort-and-restart controller answers "5", stops dead and starts again from rest (its
// next tenth of a second covers a t^2 / 2). A goto from rest is "0" on both.
TEST(ServoMount, AGotoDuringASlewRestartsOnlyTheAbortingController) {
  struct Case {
    MountKind kind;
    std::string answer;
    bool fromRest;
  } cases[] = {{MountKind::Servo, "0", false}, {MountKind::AbortRestart, "5", true}};
  for (const Case& c : cases) {
    FakeClock clock;
    Lx200Simulator mount(ServoConfig(c.kind, 0.3),
                         [&] { return kJ2000 + static_cast<double>(clock.peek()) / FakeClock::kFrequency; });
    Lx200Session line(mount);
    EXPECT_EQ(line.receiveText(":Sd +50\xDF"
                               "00:00#:MS#"),
              "10");
    clock.advanceSeconds(3.0);  // cruising at the goto rate by now
    const double cruising = mount.current().decDeg;
    EXPECT_EQ(line.receiveText(":Sd +55\xDF"
                               "00:00#:MS#"),
              "1" + c.answer)
        << static_cast<int>(c.kind);
    clock.advanceSeconds(0.1);
    const double moved = mount.current().decDeg - cruising;
    const double a = mount.config().gotoAccelDegPerSec2;
    if (c.fromRest)
      EXPECT_NEAR(moved, 0.5 * a * 0.1 * 0.1, a * 0.1 * kStep);
    else
      EXPECT_NEAR(moved, mount.config().gotoRateDegPerSec * 0.1,
                  kUnixResolution * mount.config().gotoRateDegPerSec);
  }
}

}  // namespace
}  // namespace orv::sim
