#include <gtest/gtest.h>

#include "sim/lx200/lx200_simulator.h"
#include "sim/lx200/sky_math.h"

namespace orv::sim {
namespace {

constexpr double kJ2000 = 946728000.0;
constexpr double kSiderealDegPerSec = 360.0 / 86164.0905;

// The mount on the meridian at the equator, its clock in the test's hand.
struct MotionTest : ::testing::Test {
  double now = kJ2000;
  SimConfig config = [] {
    SimConfig c;
    c.latitudeDeg = 52.0;
    c.longitudeEastDeg = 0.0;
    c.highPrecision = true;
    c.gotoRateDegPerSec = 8.0;
    c.startHourAngleHours = 0.0;
    c.startDecDeg = 0.0;
    return c;
  }();
  Lx200Simulator mount{config, [this] { return now; }};
  Lx200Session line{mount};
};

TEST_F(MotionTest, GotoSlewsAtAFiniteRateAndArrives) {
  const double ra = mount.current().raHours;
  EXPECT_EQ(line.receiveText(":Sd +12\xDF"
                             "00:00#:MS#"),
            "10");
  EXPECT_TRUE(mount.current().slewing);
  now += 1.0;
  EXPECT_NEAR(mount.current().decDeg, 8.0, 1e-9);
  EXPECT_TRUE(mount.current().slewing);
  now += 1.0;
  const Pointing there = mount.current();
  EXPECT_DOUBLE_EQ(there.decDeg, 12.0);
  EXPECT_NEAR(there.raHours, ra, 1e-12);
  EXPECT_FALSE(there.slewing);
  EXPECT_EQ(line.receiveText(":GD#"),
            "+12\xDF"
            "00:00#");
}

TEST_F(MotionTest, GotoTakesTheShortWayRoundInRa) {
  // From 23:50 to 00:10 is 20 minutes of RA (5 degrees) forwards, not 23 h 40 min back.
  EXPECT_EQ(line.receiveText(":Sr 23:50:00#:Sd +40\xDF"
                             "00:00#:CM#"),
            "11 Coordinates     matched.        #");
  EXPECT_EQ(line.receiveText(":Sr 00:10:00#:MS#"), "10");
  now += 0.5;
  EXPECT_NEAR(mount.current().raHours, 0.1, 1e-9);  // 4 degrees on: 00:06
  now += 0.25;
  EXPECT_NEAR(mount.current().raHours, 10.0 / 60.0, 1e-9);
  EXPECT_FALSE(mount.current().slewing);
}

TEST_F(MotionTest, StopAllEndsASlew) {
  EXPECT_EQ(line.receiveText(":Sd +40\xDF"
                             "00:00#:MS#"),
            "10");
  now += 1.0;
  line.receiveText(":Q#");
  now += 5.0;
  EXPECT_NEAR(mount.current().decDeg, 8.0, 1e-9);
  EXPECT_FALSE(mount.current().slewing);
}

// Each rate as the hand controller has it: guide 2x sidereal, centre 32x, find 2 deg/s,
// slew the goto rate; east is towards larger RA.
TEST_F(MotionTest, DirectionMovesAtTheSelectedRateUntilStopped) {
  struct Case {
    std::string rate, move, stop;
    double decPerSec, raDegPerSec;
  } cases[] = {
      {":RG#", ":Mn#", ":Qn#", 2 * kSiderealDegPerSec, 0},
      {":RC#", ":Ms#", ":Qs#", -32 * kSiderealDegPerSec, 0},
      {":RM#", ":Me#", ":Qe#", 0, 2.0},
      {":RS#", ":Mw#", ":Q#", 0, -8.0},
  };
  for (const auto& c : cases) {
    const Pointing before = mount.current();
    line.receiveText(c.rate + c.move);
    now += 0.5;
    line.receiveText(c.stop);
    now += 3.0;
    const Pointing after = mount.current();
    EXPECT_NEAR(after.decDeg - before.decDeg, 0.5 * c.decPerSec, 1e-9) << c.rate << c.move;
    EXPECT_NEAR(WrapSigned(after.raHours - before.raHours, 24.0) * 15.0, 0.5 * c.raDegPerSec, 1e-9)
        << c.rate << c.move;
  }
}

// Tracking holds RA and Dec while the sky turns: the altitude and azimuth change, the
// sidereal time runs on.
TEST_F(MotionTest, SiderealTrackingHoldsTheSkyPosition) {
  const Pointing before = mount.current();
  EXPECT_NEAR(before.altDeg, 38.0, 1e-6);
  EXPECT_NEAR(before.azDeg, 180.0, 1e-6);
  now += 3600.0;
  const Pointing after = mount.current();
  EXPECT_DOUBLE_EQ(after.raHours, before.raHours);
  EXPECT_DOUBLE_EQ(after.decDeg, before.decDeg);
  EXPECT_NEAR(WrapSigned(after.siderealHours - before.siderealHours, 24.0), 1.0027379, 1e-6);
  EXPECT_LT(after.altDeg, before.altDeg);
  EXPECT_GT(after.azDeg, 180.0);
}

TEST_F(MotionTest, MountClockRunsOnFromTheTimeSet) {
  EXPECT_EQ(line.receiveText(":SL 21:05:30#"), "1");
  now += 10.0;
  EXPECT_EQ(line.receiveText(":GL#"), "21:05:40#");
  // Sidereal time follows the mount's own clock, as on a real controller: 9 h 05 min 40 s
  // later than the true time, it is 9.1 sidereal hours further on.
  const double expected = LocalSiderealHours(kJ2000 + 10.0 + 9 * 3600 + 5 * 60 + 30, 0.0);
  EXPECT_NEAR(mount.current().siderealHours, expected, 1e-9);
}

TEST_F(MotionTest, FocuserMovesWhileRunningFastOrSlow) {
  line.receiveText(":FF#:F+#");
  now += 2.0;
  line.receiveText(":FQ#:FS#:F-#");
  now += 1.0;
  line.receiveText(":FQ#");
  now += 5.0;
  EXPECT_NEAR(mount.focusPosition(), 200.0 - 10.0, 1e-9);
}

TEST(MountClock, ABackwardStepOfTheClockMovesNothing) {
  double now = kJ2000;
  Lx200Simulator mount(SimConfig{}, [&] { return now; });
  Lx200Session line(mount);
  line.receiveText(
      ":Sd -10\xDF"
      "00:00#:MS#");
  now -= 100.0;
  EXPECT_DOUBLE_EQ(mount.current().decDeg, SimConfig{}.startDecDeg);
}

}  // namespace
}  // namespace orv::sim
