/*
 * Checks the synthetic camera against a fake clock: the pixel where it paints a target under
 * equatorial and horizontal pointings, its frame pacing, its state after a disconnect and the
 * repeatability of its star field. The placement cases compare both the rendered picture and
 * project() with a pixel worked out by hand, so painting and projection cannot agree on a shared
 * error. The last test puts the camera into a VideoRig and repeats GrabFrame and AnalyseFrame to
 * follow a drifting target. Time stands still until a test advances the clock, which decides
 * whether a further grab gets a frame.
 */
#include "sim/camera/synthetic_camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "core/testing/fake_clock.h"
#include "video/capture.h"
#include "video/star_search.h"
#include "video_fixture.h"

namespace orv::sim {
namespace {

using orv::testing::Red;

// Without stars or noise the target alone rises above the flat background, so the brightest pixel
// gives its position.
SyntheticCameraConfig EmptySky() {
  SyntheticCameraConfig config;
  config.starCount = 0;
  config.noiseSigma = 0.0;
  config.background = 10.0;
  return config;
}

// The brightest pixel of the frame, by its red byte.
std::pair<int, int> Brightest(const Image& frame) {
  // Starting below the byte range lets a black frame yield (0, 0), while an empty one yields (-1,
  // -1). The strict comparison keeps the first of several equal pixels in row order.
  int bestX = -1, bestY = -1, best = -1;
  for (int y = 0; y < frame.height; ++y)
    for (int x = 0; x < frame.width; ++x)
      if (Red(frame, x, y) > best) {
        best = Red(frame, x, y);
        bestX = x;
        bestY = y;
      }
  return {bestX, bestY};
}

struct PlacementCase {
  const char* name;
  CameraPointing pointing;
  SyntheticTarget target;
  int x, y;  // where its profile peaks
};

// GoogleTest prints a failing case through this operator; without it the parameter would show up
// as raw bytes.
std::ostream& operator<<(std::ostream& os, const PlacementCase& c) { return os << c.name; }

class TargetPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(TargetPlacement, RendersTheTargetWhereTheGeometrySays) {
  const PlacementCase& c = GetParam();
  FakeClock clock;
  SyntheticCamera camera(clock, EmptySky());  // 320 x 240, 120 pixels a degree
  camera.setPointing(c.pointing);
  camera.setTargets({c.target});
  Image frame;
  ASSERT_TRUE(camera.grab(frame));
  ASSERT_EQ(frame.width, 320);
  ASSERT_EQ(frame.height, 240);
  EXPECT_EQ(Brightest(frame), std::make_pair(c.x, c.y));
  // project() takes its two angles in the order of the frame: right ascension then declination,
  // but altitude then azimuth.
  const PicturePoint p = c.target.frame == SkyFrame::Equatorial
                             ? camera.project(SkyFrame::Equatorial, c.target.raHours, c.target.decDeg)
                             : camera.project(SkyFrame::Horizontal, c.target.altDeg, c.target.azDeg);
  ASSERT_TRUE(p.visible);
  // A projected position may fall between pixels, and half a pixel is the furthest it can be from
  // the nearest whole one.
  EXPECT_NEAR(p.x, c.x, 0.5);
  EXPECT_NEAR(p.y, c.y, 0.5);
}

// The frame field keeps its default here, while Horizontal() sets it. Latitude and sidereal time
// link the two frames in the mixed cases: at sidereal time 6 h a target at RA 6 h has hour angle 0
// and stands on the meridian.
CameraPointing Equatorial(double ra, double dec, double rotation = 0) {
  CameraPointing p;
  p.raHours = ra;
  p.decDeg = dec;
  p.rotationDeg = rotation;
  p.latitudeDeg = 40.0;
  p.siderealHours = 6.0;
  return p;
}

CameraPointing Horizontal(double alt, double az) {
  CameraPointing p;
  p.frame = SkyFrame::Horizontal;
  p.altDeg = alt;
  p.azDeg = az;
  p.latitudeDeg = 40.0;
  p.siderealHours = 6.0;
  return p;
}

SyntheticTarget AtRADec(double ra, double dec) {
  SyntheticTarget t;
  t.raHours = ra;
  t.decDeg = dec;
  return t;
}

SyntheticTarget AtAltAz(double alt, double az) {
  SyntheticTarget t;
  t.frame = SkyFrame::Horizontal;
  t.altDeg = alt;
  t.azDeg = az;
  return t;
}

// Half a degree is 60 pixels; at Dec 0 an hour of RA is 15 degrees.
INSTANTIATE_TEST_SUITE_P(
    Pointings, TargetPlacement,
    ::testing::Values(
        PlacementCase{"Centre", Equatorial(6, 0), AtRADec(6, 0), 160, 120},
        PlacementCase{"NorthIsUp", Equatorial(6, 0), AtRADec(6, 0.5), 160, 60},
        PlacementCase{"EastIsLeft", Equatorial(6, 0), AtRADec(6 + 0.5 / 15, 0), 100, 120},
        PlacementCase{"TurnedAQuarter", Equatorial(6, 0, 90), AtRADec(6, 0.5), 100, 120},
        PlacementCase{"AltitudeIsUp", Horizontal(30, 0), AtAltAz(30.5, 0), 160, 60},
        PlacementCase{"AzimuthIsRight", Horizontal(0, 10), AtAltAz(0, 10.5), 220, 120},
        // With latitude 40 the point at alt 30, az 0 is on the meridian at Dec -20, so at
        // sidereal time 6 h it has RA 6 h.
        PlacementCase{"EquatorialTargetOnAltAzMount", Horizontal(30, 0), AtRADec(6, -20), 160, 120},
        PlacementCase{"AltAzTargetOnEquatorialMount", Equatorial(6, -20), AtAltAz(30, 0), 160, 120}),
    [](const auto& info) { return std::string(info.param.name); });

// The first grab needs no wait. After 0.05 s the next is still refused, and at 0.07 s in total it
// succeeds, so the period lies between the two and a refused grab does not restart the wait.
TEST(SyntheticCamera, DeliversAtMostOneFrameAPeriod) {
  FakeClock clock;
  SyntheticCamera camera(clock, EmptySky());
  Image frame;
  EXPECT_TRUE(camera.grab(frame));
  EXPECT_FALSE(camera.grab(frame));
  clock.advanceSeconds(0.05);
  EXPECT_FALSE(camera.grab(frame));
  clock.advanceSeconds(0.02);
  EXPECT_TRUE(camera.grab(frame));
  EXPECT_FALSE(camera.grab(frame));
  EXPECT_EQ(camera.framesDelivered(), 2);
}

TEST(SyntheticCamera, NothingAfterDisconnect) {
  FakeClock clock;
  SyntheticCamera camera(clock, EmptySky());
  camera.disconnect();
  // The frame gets a size of its own so that a refused grab that altered it would show in the
  // width.
  Image frame(4, 4);
  EXPECT_FALSE(camera.connected());
  EXPECT_FALSE(camera.grab(frame));
  EXPECT_EQ(frame.width, 4);
}

TEST(SyntheticCamera, StarFieldIsFixedBySeedAndNoiseVariesByFrame) {
  FakeClock clock;
  SyntheticCameraConfig config;
  config.starCount = 400000;  // dense enough that any field holds stars
  // Both cameras are built before the seed changes, so they share one seed and the third differs
  // from them in that alone.
  SyntheticCamera a(clock, config), b(clock, config);
  config.seed = 2;
  SyntheticCamera other(clock, config);
  Image fa, fb, fo, fa2;
  ASSERT_TRUE(a.grab(fa));
  ASSERT_TRUE(b.grab(fb));
  ASSERT_TRUE(other.grab(fo));
  EXPECT_EQ(fa.pixels, fb.pixels);
  EXPECT_NE(fa.pixels, fo.pixels);
  // At the same instant a second grab would be refused, so the clock has to move first.
  clock.advanceSeconds(0.1);
  ASSERT_TRUE(a.grab(fa2));
  EXPECT_NE(fa.pixels, fa2.pixels);
  // The stars stay put between frames: the brightest pixel is the same.
  EXPECT_EQ(Brightest(fa), Brightest(fa2));
}

TEST(SyntheticCamera, StarSearchFindsAndFollowsAMovingTarget) {
  orv::testing::VideoRig rig;
  SyntheticCameraConfig config;
  config.starCount = 0;
  SyntheticCamera camera(rig.clock, config);
  // The rig's own ctx refers to its fake camera; this second context shares the rig's state and
  // ports but takes the synthetic camera instead.
  Context ctx{rig.state, rig.clock, rig.display, rig.events, rig.mount, camera, rig.options};
  CaptureSetup(ctx);
  ASSERT_NE(rig.state.CaptureWindow, 0u);
  camera.setPointing(Equatorial(6, 0));
  double dec = 0.1;
  camera.setTargets({AtRADec(6, dec)});
  // At 120 pixels a degree, 0.1 degrees is 12 pixels, so the target starts at row 120 - 12 = 108.
  setfield(ctx, 160, 108);
  for (int frame = 0; frame < 10; ++frame) {
    GrabFrame(ctx);
    AnalyseFrame(ctx);
    // Projected before dec moves on, so it describes the frame just analysed and not the next one.
    const PicturePoint p = camera.project(SkyFrame::Equatorial, 6, dec);
    ASSERT_TRUE(rig.state.StarLocked) << frame;
    EXPECT_NEAR(rig.state.StarX, p.x, 1.0) << frame;
    EXPECT_NEAR(rig.state.StarY, p.y, 1.0) << frame;
    dec += 0.02;  // about 2.4 pixels up a frame
    camera.setTargets({AtRADec(6, dec)});
    // Without this step the next grab would be refused and the search would see the old picture.
    rig.clock.advanceSeconds(1.0 / 15);
  }
}

}  // namespace
}  // namespace orv::sim
